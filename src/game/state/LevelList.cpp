// The level lists parsed once and shared; a changed file is read again.
#include "state/LevelList.h"

#include <map>
#include <optional>

#include "engine/core/Engine.h"

// Resolves the name to a path and file stamp, then returns the cached tree if the stamp still
// matches; otherwise it reads, parses and checks the file and replaces the entry. Only a tree
// whose root is a dictionary is cached, so a failed load is tried again on the next call.
std::shared_ptr<const moth::plist::Value> LevelList::load(const std::string& file,
                                                          Failure* failure) {
    struct Cached {
        moth::FileStamp stamp;
        std::shared_ptr<const moth::plist::Value> root;
    };
    static std::map<std::string, Cached> cache;

    // The look-up's own stat gives the file's time and size.
    moth::FileStamp stamp;
    const std::string path = moth::engine().files().fullPathFor(file, &stamp);
    auto fail = [&](Fault fault, std::string error = {}) {
        if (failure) *failure = Failure{fault, path, std::move(error)};
        return nullptr;
    };
    if (path.empty()) return fail(Fault::NotFound);
    auto hit = cache.find(path);
    if (hit != cache.end() && hit->second.stamp == stamp) return hit->second.root;

    std::optional<std::string> text = moth::engine().files().readAsset(file);
    if (!text) return fail(Fault::CannotRead);
    moth::plist::ParseResult parsed = moth::plist::parse(*text);
    if (!parsed.ok()) return fail(Fault::NotPlist, parsed.error);
    if (!parsed.value.isDict()) return fail(Fault::NotDict);
    auto root = std::make_shared<const moth::plist::Value>(std::move(parsed.value));
    // Callers still holding the old tree keep it alive through their shared_ptr when this replaces
    // it.
    cache[path] = Cached{stamp, root};
    return root;
}
