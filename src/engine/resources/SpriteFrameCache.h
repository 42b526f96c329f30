// Sprite sheets: named frames on atlas textures, registered from sheet plists.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/resources/Texture.h"

namespace moth {

struct SpriteFrame {
    std::string name;
    const Texture* texture = nullptr;
    // In the texture's pixels, as stored (before un-rotating): a rotated frame's rect is its
    // upright size with width and height swapped.
    Rect pixelRect;
    bool rotated = false; // stored rotated 90 degrees clockwise in the atlas
    Vec2 offset;          // of the trimmed rect's centre from the source's centre, in points
    Size sourceSize;      // untrimmed size, in design points
    Size size;            // trimmed size, in design points
};

class FileUtils;

class SpriteFrameCache {
public:
    // Where sheets and their textures are found; the engine binds its own.
    void bind(const FileUtils* files, TextureCache* textures) {
        files_ = files;
        textures_ = textures;
    }

    // Reads a sheet plist (found through the search path) and registers its frames. A
    // malformed sheet registers nothing and returns false with a reason; a missing texture
    // file still registers the frames (they draw nothing).
    bool addSheet(const std::string& plistName, std::string* error = nullptr);
    // Reads a sheet only as far as its texture, which the texture cache then knows (and the
    // renderer may decode ahead), registering no frame: a later addSheet finds it ready.
    bool prepareSheet(const std::string& plistName, std::string* error = nullptr);
    // The sheet counts as not loaded any more, so that adding it again registers its frames
    // again (over another sheet's frames of the same names). Its frames stay until then.
    void forgetSheet(const std::string& plistName);
    // A frame named "<name>~<variant>" stands in for <name> while that variant is chosen (a
    // picture with words in another language, say); it carries <name> as its name, so scenes,
    // dumps and lookups by name never see the difference. "" chooses the plain frames. Image
    // files follow the same choice ("<stem>~<variant>.png" for "<stem>.png", see Sprite).
    // A sheet's variant frames may lie in a sheet of their own beside it ("X~ja.plist" for
    // "X.plist"): that one is read once its variant is chosen, so that the frames and
    // pictures of a language nobody speaks are never loaded.
    void setVariant(const std::string& variant);
    const std::string& variant() const { return variant_; }
    const SpriteFrame* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    std::size_t size() const { return frames_.size(); }
    const std::vector<std::string>& sheetsLoaded() const { return sheets_; }
    void clear();

private:
    bool load(const std::string& plistName, std::string* error, bool withFrames);
    // Adds the chosen variant's part of a sheet, where there is one.
    void addVariantPart(const std::string& plistName);
    static std::string variantPart(const std::string& plistName, const std::string& variant);
    const FileUtils* files_ = nullptr;
    TextureCache* textures_ = nullptr;
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::vector<std::string> sheets_;
    std::string variant_;
};

} // namespace moth
