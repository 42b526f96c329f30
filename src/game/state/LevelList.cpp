// The level lists parsed once and shared; a changed file is read again.
#include "state/LevelList.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Engine.h"

std::shared_ptr<const moth::plist::Value> LevelList::load(const std::string& file,
                                                          Failure* failure) {
    struct Cached {
        std::filesystem::file_time_type time;
        std::uintmax_t size;
        std::shared_ptr<const moth::plist::Value> root;
    };
    static std::map<std::string, Cached> cache;

    const std::string path = moth::engine().files().fullPathFor(file);
    auto fail = [&](Fault fault, std::string error = {}) {
        if (failure) *failure = Failure{fault, path, std::move(error)};
        return nullptr;
    };
    if (path.empty()) return fail(Fault::NotFound);
    std::error_code ec;
    auto time = std::filesystem::last_write_time(path, ec);
    std::uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);
    auto hit = cache.find(path);
    if (!ec && hit != cache.end() && hit->second.time == time && hit->second.size == size)
        return hit->second.root;

    std::optional<std::string> text = moth::engine().files().readAsset(file);
    if (!text) return fail(Fault::CannotRead);
    moth::plist::ParseResult parsed = moth::plist::parse(*text);
    if (!parsed.ok()) return fail(Fault::NotPlist, parsed.error);
    if (!parsed.value.isDict()) return fail(Fault::NotDict);
    auto root = std::make_shared<const moth::plist::Value>(std::move(parsed.value));
    if (!ec) cache[path] = Cached{time, size, root};
    return root;
}
