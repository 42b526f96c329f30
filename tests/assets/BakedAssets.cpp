// Loads the baked assets once.
#include "BakedAssets.h"

#include <filesystem>

#include "AssetCatalog.h"

namespace assets {

// Reads the baked asset directory once, on the first call of get, and keeps the result for later
// lookups. The file lookup is set up first, then the textures, then the two frame caches, because
// each is handed pointers to those before it. A sheet that fails leaves its message in
// sheetErrors, while a data plist that fails is left out, so dict returns an empty dictionary for
// it.
BakedAssets& BakedAssets::get() {
    static BakedAssets instance;
    return instance;
}

BakedAssets::BakedAssets() : dir(VELMOTH_ASSET_DIR) {
    files.setSearchPaths({dir});
    textures.bind(&files);
    frames.bind(&files, &textures);
    hdFrames.bind(&files, &textures);
    for (const std::string& stem : AssetCatalog::sheets()) {
        std::string err;
        if (!frames.addSheet(stem + ".plist", &err)) sheetErrors[stem + ".plist"] = err;
        if (!hdFrames.addSheet(stem + "-hd.plist", &err)) sheetErrors[stem + "-hd.plist"] = err;
        // Which sheet holds which frame, from the plist itself.
        moth::plist::ParseResult r = moth::plist::readFile(dir + "/" + stem + ".plist");
        if (const moth::plist::Value* fr = r.value.find("frames"))
            for (const auto& [name, v] : fr->dict()) {
                // A frame held by two sheets ends up as "A,B"; the exactly-once test looks for
                // that comma.
                std::string& where = sheetOf[name];
                where += where.empty() ? stem : "," + stem;
            }
    }
    std::vector<std::string> dataFiles = AssetCatalog::boardLists();
    dataFiles.push_back("StoryLevelList.plist");
    for (const std::string& p : AssetCatalog::puzzleFiles()) dataFiles.push_back(p);
    for (const std::string& f : dataFiles) {
        moth::plist::ParseResult r = moth::plist::readFile(dir + "/" + f);
        if (!r.ok()) continue;
        // The keys are copied out before the next line moves the value away.
        for (const auto& [k, v] : r.value.dict()) dataKeys.insert(k);
        data[f] = std::move(r.value);
    }
}

bool BakedAssets::hasFile(const std::string& name) const {
    return std::filesystem::is_regular_file(dir + "/" + name);
}

bool BakedAssets::resolves(const std::string& name) const {
    return frames.has(name) || dataKeys.count(name) || hasFile(name);
}

const moth::plist::Dict& BakedAssets::dict(const std::string& file) const {
    static const moth::plist::Dict empty;
    auto it = data.find(file);
    return it == data.end() ? empty : it->second.dict();
}

} // namespace assets
