// Reads sprite-sheet plists (format 2, and format 3 keys) into named frames.
#include "engine/resources/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/ProductName.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Plist.h"

namespace moth {

namespace {

// Reads the numbers of "{x,y}" or "{{x,y},{w,h}}"; false unless there are exactly `count` finite
// numbers in balanced braces.
bool parseNumbers(const std::string& s, float* out, int count) {
    // Braces only have to balance and commas count as blanks: "{{2,4},{30,10}}" fills out with 2,
    // 4, 30, 10 and passes for a count of 4.
    int found = 0, depth = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            // Failing here at once keeps "}1,2{" from passing, since its depth would be back at 0
            // by the end.
            if (--depth < 0) return false;
            ++i;
        } else if (c == ',') {
            ++i;
        } else {
            // Tested before the store, so nothing is ever written past out[count - 1].
            if (found == count) return false;
            const char* begin = s.c_str() + i;
            char* end = nullptr;
            float v = std::strtof(begin, &end);
            // Without a number strtof leaves end at begin, and i would never move on. It also
            // reads "inf" and "nan", which isfinite turns away.
            if (end == begin || !std::isfinite(v)) return false;
            out[found++] = v;
            i += static_cast<std::size_t>(end - begin);
        }
    }
    // On false, out may already hold the first numbers, so callers use it only after true.
    return depth == 0 && found == count;
}

// A null v counts as unreadable, so the result of a dictionary find can be passed straight in.
bool readPair(const plist::Value* v, float* out) {
    return v && v->isString() && parseNumbers(v->asString(), out, 2);
}

// Keeps the slash, so a file name can be appended: "ui/a.plist" gives "ui/", a bare name gives "".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// The result and the error speak for the plain sheet alone; trouble with its variant part goes to
// stderr.
bool SpriteFrameCache::addSheet(const std::string& plistName, std::string* error) {
    if (!load(plistName, error, true)) return false;
    addVariantPart(plistName);
    return true;
}

// "X.plist" with variant "ja" gives "X~ja.plist". Empty means there can be no part; a name that
// already holds '~' gets none, so setVariant does not look for parts of parts.
std::string SpriteFrameCache::variantPart(const std::string& plistName,
                                          const std::string& variant) {
    const std::size_t dot = plistName.rfind('.');
    if (variant.empty() || dot == std::string::npos || plistName.find('~') != std::string::npos)
        return {};
    return plistName.substr(0, dot) + "~" + variant + plistName.substr(dot);
}

void SpriteFrameCache::addVariantPart(const std::string& plistName) {
    const std::string part = variantPart(plistName, variant_);
    // Most sheets need no part, so a missing one is passed over silently; one that is found but
    // does not load is reported.
    if (part.empty() || !files_ || files_->fullPathFor(part).empty()) return;
    std::string error;
    // A damaged part leaves its frames out: the plain ones show instead.
    if (!load(part, &error, true))
        std::fprintf(stderr, "%ssprite sheet %s\n", productPrefix().c_str(), error.c_str());
}

// Frames of the earlier variant stay registered and find() merely stops asking for them, so
// switching back reads no part a second time.
void SpriteFrameCache::setVariant(const std::string& variant) {
    if (variant == variant_) return;
    variant_ = variant;
    // Walks a copy, because load() appends to sheets_ and could invalidate the iterators of this
    // loop.
    const std::vector<std::string> loaded = sheets_;
    for (const std::string& sheet : loaded) addVariantPart(sheet);
}

bool SpriteFrameCache::prepareSheet(const std::string& plistName, std::string* error) {
    return load(plistName, error, false);
}

void SpriteFrameCache::forgetSheet(const std::string& plistName) {
    // With its parts: adding the sheet again adds the chosen one again.
    const std::string stem = plistName.substr(0, plistName.rfind('.')) + "~";
    // For "ui.plist" the stem is "ui~", so "ui~ja.plist" goes too, whichever variant is chosen
    // now.
    sheets_.erase(std::remove_if(sheets_.begin(), sheets_.end(),
                                 [&](const std::string& s) {
                                     return s == plistName ||
                                            (s.starts_with(stem) && s.ends_with(".plist"));
                                 }),
                  sheets_.end());
}

// Collects the frames in a local list and touches frames_ and sheets_ only after the last check,
// so a failing sheet leaves both as they were. Its texture may be registered by then.
bool SpriteFrameCache::load(const std::string& plistName, std::string* error, bool withFrames) {
    auto fail = [&](const std::string& why) {
        if (error) *error = plistName + ": " + why;
        return false;
    };
    // Preparing skips this test, as it neither reads nor changes sheets_.
    if (withFrames && std::find(sheets_.begin(), sheets_.end(), plistName) != sheets_.end())
        return true;
    if (!files_ || !textures_) return fail("no file system bound to the frame cache");

    std::string path = files_->fullPathFor(plistName);
    if (path.empty()) return fail("not found");
    plist::ParseResult r = plist::readFile(path);
    if (!r.ok()) return fail(r.error);
    const plist::Value* frames = r.value.find("frames");
    if (!frames || !frames->isDict()) return fail("no frames dictionary");
    const plist::Value* meta = r.value.find("metadata");

    // "-hd" sheets hold the same frames at twice the pixels.
    const float ppp = plistName.find("-hd") != std::string::npos ? 0.5f : 1.f;

    std::string textureName;
    float texSize[2] = {0, 0};
    bool haveTexSize = false;
    if (meta) {
        if (const plist::Value* t = meta->find("textureFileName")) textureName = t->asString();
        if (textureName.empty())
            if (const plist::Value* t = meta->find("realTextureFileName"))
                textureName = t->asString();
        // An unreadable size counts as a missing one; the picture's own header then supplies it
        // below.
        haveTexSize = readPair(meta->find("size"), texSize);
        // Past any texture a GPU takes, and past what an int pixel size holds.
        constexpr float kMaxTextureSide = 65536.f;
        if (haveTexSize && (texSize[0] <= 0 || texSize[1] <= 0 || texSize[0] > kMaxTextureSide ||
                            texSize[1] > kMaxTextureSide))
            return fail("bad texture size");
    }
    if (textureName.empty()) {
        // Sheets without metadata name their texture after themselves.
        textureName = plistName.substr(plistName.find_last_of('/') + 1);
        // For "ui/menu.plist" the name is "menu.plist" here and ends up as "menu.png".
        auto dot = textureName.rfind('.');
        if (dot != std::string::npos) textureName.resize(dot);
        textureName += ".png";
    }
    // Covers a name from the metadata and a derived one alike, before either is joined to a
    // directory.
    if (!FileUtils::isSafeAssetName(textureName)) return fail("bad texture name " + textureName);

    // The texture sits next to the sheet; the search path is the fallback.
    std::string texPath = directoryOf(path) + textureName;
    // A picture still on its way (streamed in by the platform) will be there, beside its sheet.
    if (!files_->exists(texPath) && !files_->isArriving(textureName))
        texPath = files_->fullPathFor(textureName);
    const Texture* texture = nullptr;
    if (!texPath.empty()) {
        // With a size from the metadata the picture is registered without being opened. Otherwise
        // load() has to read its header, and gives null if it cannot.
        if (haveTexSize)
            texture = textures_->add(texPath, static_cast<int>(texSize[0]),
                                     static_cast<int>(texSize[1]), ppp);
        else
            texture = textures_->load(texPath, ppp);
        if (texture && !haveTexSize) {
            texSize[0] = static_cast<float>(texture->pixelWidth);
            texSize[1] = static_cast<float>(texture->pixelHeight);
            haveTexSize = true;
        }
    }
    if (!withFrames) return true; // the texture is known now: the renderer may start on it

    std::vector<SpriteFrame> parsed;
    parsed.reserve(frames->dict().size());
    for (const auto& [name, f] : frames->dict()) {
        if (!f.isDict()) return fail("frame " + name + " is not a dictionary");
        float rect[4];
        const plist::Value* rectV = f.find("frame");
        // The format 3 key is tried only when the format 2 key is absent; a malformed first value
        // fails the sheet rather than falling back.
        if (!rectV) rectV = f.find("textureRect");
        if (!rectV || !rectV->isString() || !parseNumbers(rectV->asString(), rect, 4))
            return fail("frame " + name + " has no valid rect");
        if (rect[0] < 0 || rect[1] < 0 || rect[2] < 0 || rect[3] < 0)
            return fail("frame " + name + " has a negative rect");
        const plist::Value* rotV = f.find("rotated");
        if (!rotV) rotV = f.find("textureRotated");
        bool rotated = rotV && rotV->asBool();

        // The plist gives the frame's upright size; a rotated frame lies on its side.
        Rect pixelRect(rect[0], rect[1], rotated ? rect[3] : rect[2], rotated ? rect[2] : rect[3]);
        // A rotated {{10,20},{30,50}} covers 50 by 30 pixels and so reaches x 60 and y 50. Ending
        // exactly on the texture's edge is allowed. With no size from either source this check is
        // skipped.
        if (haveTexSize && (pixelRect.maxX() > texSize[0] || pixelRect.maxY() > texSize[1]))
            return fail("frame " + name + " lies outside the texture");

        float offset[2] = {0, 0};
        const plist::Value* offV = f.find("offset");
        if (!offV) offV = f.find("spriteOffset");
        if (offV && !readPair(offV, offset)) return fail("frame " + name + " has a bad offset");

        // Without a source size the frame counts as untrimmed, so its own upright size stands in.
        float source[2] = {rect[2], rect[3]};
        const plist::Value* srcV = f.find("sourceSize");
        if (!srcV) srcV = f.find("spriteSourceSize");
        if (srcV && !readPair(srcV, source)) return fail("frame " + name + " has a bad size");
        if (source[0] < 0 || source[1] < 0) return fail("frame " + name + " has a bad size");

        SpriteFrame frame;
        // "logo~ja" carries the name "logo" but is still registered under its full key below.
        const std::size_t mark = name.find('~');
        frame.name = mark == std::string::npos ? name : name.substr(0, mark);
        frame.texture = texture;
        frame.pixelRect = pixelRect;
        frame.rotated = rotated;
        // Only these three are scaled to points; pixelRect stays in pixels. In an "-hd" sheet a 60
        // pixel width becomes 30 points.
        frame.offset = Vec2(offset[0] * ppp, offset[1] * ppp);
        frame.sourceSize = Size(source[0] * ppp, source[1] * ppp);
        frame.size = Size(rect[2] * ppp, rect[3] * ppp);
        parsed.push_back(std::move(frame));
    }

    bool replaced = false;
    std::size_t index = 0;
    // The dictionary has not changed since the first loop, so it comes in the same order and index
    // pairs each key with its parsed frame.
    for (const auto& entry : frames->dict()) {
        SpriteFrame& frame = parsed[index++];
        const std::string& name = entry.first; // a variant keeps its own key
        // An existing entry is assigned over, not erased and inserted, so pointers handed out by
        // find() now see the new frame.
        auto [it, added] = frames_.try_emplace(name);
        replaced = replaced || !added;
        it->second = std::move(frame);
    }
    // Sprites showing a replaced frame keep its address but must rebuild their quads.
    if (replaced) TextureCache::bumpRevision();
    // Listed last, so a sheet that failed can be added again.
    sheets_.push_back(plistName);
    return true;
}

// With "ja" chosen, "logo" tries "logo~ja" first and then "logo". The pointer holds until clear(),
// since growing the map does not move its elements.
const SpriteFrame* SpriteFrameCache::find(const std::string& name) const {
    if (!variant_.empty()) {
        auto it = frames_.find(name + "~" + variant_);
        if (it != frames_.end()) return &it->second;
    }
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

// Ends the life of every frame, so no pointer from find() may be used afterwards. The variant and
// the bindings stay.
void SpriteFrameCache::clear() {
    frames_.clear();
    sheets_.clear();
}

} // namespace moth
