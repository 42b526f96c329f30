// A picture: a sprite frame from a registered sheet, or a whole image file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/Renderer.h"
#include "engine/scene/Node.h"

namespace moth {

struct SpriteFrame;
struct Texture;

class Sprite : public Node {
public:
    Sprite(); // no picture yet; anchor (0.5, 0.5)
    std::string className() const override { return "Sprite"; }

    static std::unique_ptr<Sprite> createWithFrame(const std::string& frameName);
    static std::unique_ptr<Sprite> createWithImage(const std::string& imageFile);

    // False (and nothing shown) when the frame or file is unknown, as with a missing asset.
    bool initWithFrameName(const std::string& frameName);
    bool initWithImageFile(const std::string& imageFile);
    void setSpriteFrame(const SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName);
    const SpriteFrame* spriteFrame() const { return frame_; }
    // The frame or image name shown now ("" when none).
    const std::string& displayName() const { return displayName_; }

    void setFlipX(bool f) {
        flipX_ = f;
        localDirty_ = true;
    }
    void setFlipY(bool f) {
        flipY_ = f;
        localDirty_ = true;
    }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;
    void addTextures(std::vector<TextureRef>& out) const override {
        if (TextureRef r = textureRef(); r.path) out.push_back(r);
    }
    void appendDumpFields(std::string& json) const override;

    // The quad of the picture in node space with its texture coordinates, for subclasses
    // that draw part of it (progress bars).
    bool pictureQuad(Vertex (&quad)[4], const Affine& nodeToWorld, float opacity) const;
    TextureRef textureRef() const;

private:
    // The picture in node space: corners and texture coordinates in quad order. Only the
    // world transform and the tint change from frame to frame, so this is kept until the
    // picture, a flip or the content size changes (or the sheets change underneath).
    struct LocalQuad {
        float x0, y0, x1, y1; // left, bottom, right, top
        float u[4], v[4];
        TextureRef texture;
        bool drawable = false;
    };
    const LocalQuad& localQuad() const;
    void buildLocalQuad() const;

    // What draw reads first, together.
    mutable LocalQuad local_;
    mutable Size localSize_;
    mutable std::uint32_t localRevision_ = 0;
    mutable bool localDirty_ = true;
    BlendMode blend_ = BlendMode::Normal;
    bool flipX_ = false, flipY_ = false;

    const SpriteFrame* frame_ = nullptr;
    const Texture* image_ = nullptr; // whole-image sprites
    std::string displayName_;
};

} // namespace moth
