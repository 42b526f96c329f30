// The baked asset directory read once through the engine's own readers, shared by the tests.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/resources/BitmapFont.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Plist.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"

namespace assets {

class BakedAssets {
public:
    static BakedAssets& get();

    std::string dir;
    moth::FileUtils files;
    moth::TextureCache textures;
    moth::SpriteFrameCache frames;              // every normal sheet, in registration order
    moth::SpriteFrameCache hdFrames;            // every "-hd" sheet
    std::map<std::string, std::string> sheetOf; // frame -> the normal sheets holding it, joined
    std::map<std::string, std::string> sheetErrors;
    std::map<std::string, moth::plist::Value> data; // every data plist by file name
    std::set<std::string> dataKeys;                 // every key of every data plist

    bool hasFile(const std::string& name) const;
    bool resolves(const std::string& name) const; // a frame, a file or a data key
    const moth::plist::Dict& dict(const std::string& file) const;

private:
    BakedAssets();
};

} // namespace assets
