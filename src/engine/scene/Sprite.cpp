// Sprites: a sheet frame (possibly trimmed, possibly stored turned in the atlas) or a whole
// image, drawn as one quad tinted by colour and opacity.
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <unordered_set>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/SceneQuery.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"

namespace moth {

namespace {

// A missing picture is named once, not every time a screen asks for it.
void reportMissing(const char* what, const std::string& name) {
    static std::unordered_set<std::string> reported;
    if (reported.insert(name).second)
        std::fprintf(stderr, "moth: %s '%s' not found; drawn as nothing\n", what, name.c_str());
}

} // namespace

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::createWithFrame(const std::string& frameName) {
    auto s = std::make_unique<Sprite>();
    s->initWithFrameName(frameName);
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithImage(const std::string& imageFile) {
    auto s = std::make_unique<Sprite>();
    s->initWithImageFile(imageFile);
    return s;
}

bool Sprite::initWithFrameName(const std::string& frameName) {
    return setSpriteFrame(frameName);
}

bool Sprite::initWithImageFile(const std::string& imageFile) {
    Engine& e = engine();
    // The chosen variant's twin ("help00-hd~ja.png") stands in when there is one, under the
    // plain name, as frames do.
    std::string path;
    if (const std::string& variant = e.frames().variant(); !variant.empty()) {
        const std::size_t dot = imageFile.rfind('.');
        if (dot != std::string::npos)
            path = e.files().fullPathFor(imageFile.substr(0, dot) + "~" + variant +
                                         imageFile.substr(dot));
    }
    if (path.empty()) path = e.files().fullPathFor(imageFile);
    // An "-hd" picture has twice the pixels of its plain twin and the same size in points.
    const bool hd = imageFile.ends_with("-hd.png");
    Texture* tex = path.empty() ? nullptr : e.textures().load(path, hd ? 0.5f : 1.f);
    if (!tex) {
        reportMissing("image", imageFile);
        return false;
    }
    frame_ = nullptr;
    image_ = tex;
    localDirty_ = true;
    displayName_ = imageFile;
    setContentSize({tex->pixelWidth * tex->pointsPerPixel, tex->pixelHeight * tex->pointsPerPixel});
    return true;
}

void Sprite::setSpriteFrame(const SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    image_ = nullptr;
    localDirty_ = true;
    displayName_ = frame->name;
    setContentSize(frame->sourceSize);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    const SpriteFrame* f = engine().frames().find(frameName);
    if (!f) {
        reportMissing("sprite frame", frameName);
        return false;
    }
    setSpriteFrame(f);
    return true;
}

TextureRef Sprite::textureRef() const {
    if (frame_ && frame_->texture) return frame_->texture->ref();
    if (image_) return image_->ref();
    return {};
}

const Sprite::LocalQuad& Sprite::localQuad() const {
    const Size content = contentSize();
    if (localDirty_ || content.width != localSize_.width || content.height != localSize_.height ||
        localRevision_ != TextureCache::revision())
        buildLocalQuad();
    return local_;
}

void Sprite::buildLocalQuad() const {
    localDirty_ = false;
    localSize_ = contentSize();
    localRevision_ = TextureCache::revision();
    local_.drawable = false;
    const Texture* tex = frame_ ? frame_->texture : image_;
    if (!tex || tex->pixelWidth <= 0 || tex->pixelHeight <= 0) return;
    const float tw = static_cast<float>(tex->pixelWidth), th = static_cast<float>(tex->pixelHeight);
    const Size content = localSize_;

    // The picture's rect in node space and its texture corners (bottom-left, bottom-right,
    // top-left, top-right of the picture as shown).
    float x0, y0, w, h;
    float* u = local_.u;
    float* v = local_.v;
    if (frame_) {
        w = frame_->size.width;
        h = frame_->size.height;
        x0 = (frame_->sourceSize.width - w) / 2.f + frame_->offset.x;
        y0 = (frame_->sourceSize.height - h) / 2.f + frame_->offset.y;
        float rx = frame_->pixelRect.origin.x, ry = frame_->pixelRect.origin.y;
        float ppp = tex->pointsPerPixel > 0.f ? tex->pointsPerPixel : 1.f;
        if (frame_->rotated) {
            // Stored turned 90 degrees clockwise: the picture's top edge is the region's right
            // edge, so the region is the picture's height wide.
            float rw = h / ppp, rh = w / ppp;
            float l = texelCoord(rx, tw), r = texelCoord(rx + rw, tw), t = texelCoord(ry, th),
                  b = texelCoord(ry + rh, th);
            u[0] = l, v[0] = t; // bottom-left of the picture: region top-left
            u[1] = l, v[1] = b; // bottom-right: region bottom-left
            u[2] = r, v[2] = t; // top-left: region top-right
            u[3] = r, v[3] = b; // top-right: region bottom-right
        } else {
            float rw = frame_->pixelRect.size.width, rh = frame_->pixelRect.size.height;
            float l = texelCoord(rx, tw), r = texelCoord(rx + rw, tw), t = texelCoord(ry, th),
                  b = texelCoord(ry + rh, th);
            u[0] = l, v[0] = b;
            u[1] = r, v[1] = b;
            u[2] = l, v[2] = t;
            u[3] = r, v[3] = t;
        }
    } else {
        x0 = 0, y0 = 0, w = content.width, h = content.height;
        u[0] = 0, v[0] = 1;
        u[1] = 1, v[1] = 1;
        u[2] = 0, v[2] = 0;
        u[3] = 1, v[3] = 0;
    }
    // Flipping mirrors the picture about the content's centre.
    if (flipX_) {
        x0 = content.width - (x0 + w);
        std::swap(u[0], u[1]), std::swap(v[0], v[1]);
        std::swap(u[2], u[3]), std::swap(v[2], v[3]);
    }
    if (flipY_) {
        y0 = content.height - (y0 + h);
        std::swap(u[0], u[2]), std::swap(v[0], v[2]);
        std::swap(u[1], u[3]), std::swap(v[1], v[3]);
    }
    local_.x0 = x0;
    local_.y0 = y0;
    local_.x1 = x0 + w;
    local_.y1 = y0 + h;
    local_.texture = tex->ref();
    local_.drawable = true;
}

namespace {

void placeQuad(Vertex* out, float x0, float y0, float x1, float y1, const float (&u)[4],
               const float (&v)[4], const Affine& m, Color4B vc) {
    const Vec2 corner[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corner[i]);
        out[i] = Vertex{p.x, p.y, u[i], v[i], vc};
    }
}

} // namespace

bool Sprite::pictureQuad(Vertex (&quad)[4], const Affine& nodeToWorld, float opacity) const {
    const LocalQuad& q = localQuad();
    if (!q.drawable) return false;
    Color3B c = color();
    Color4B vc{c.r, c.g, c.b, static_cast<std::uint8_t>(opacity * 255.f + 0.5f)};
    placeQuad(quad, q.x0, q.y0, q.x1, q.y1, q.u, q.v, nodeToWorld, vc);
    return true;
}

void Sprite::draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) {
    if (opacity <= 0.f) return;
    const LocalQuad& q = localQuad();
    if (!q.drawable) return;
    Color3B c = color();
    Color4B vc{c.r, c.g, c.b, static_cast<std::uint8_t>(opacity * 255.f + 0.5f)};
    placeQuad(queue.quadSlot(q.texture, blend_), q.x0, q.y0, q.x1, q.y1, q.u, q.v, nodeToWorld, vc);
}

void Sprite::appendDumpFields(std::string& json) const {
    json += ",\"frame\":";
    appendJsonString(json, displayName_);
}

} // namespace moth
