// Where files are: the asset search path (read-only content) and the writable directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace moth {

// What tells one version of a file from the next: its modification time and size.
struct FileStamp {
    std::int64_t modifiedNs = 0;
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

class FileUtils {
public:
    void setSearchPaths(std::vector<std::string> dirs);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Ends in a separator, as the game expects ("<dir>/" + "FindWord.plist").
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writablePath_; }

    // An absolute path is returned as is when the file exists; a relative name is looked up in
    // the search paths in order. Empty when no file is found or the name has a ".." component.
    std::string fullPathFor(const std::string& name) const;
    // The same, and the found file's stamp from the very look-up (no second stat).
    std::string fullPathFor(const std::string& name, FileStamp* stamp) const;
    bool exists(const std::string& path) const;
    bool assetExists(const std::string& name) const { return !fullPathFor(name).empty(); }
    // Reads an asset by its relative name (absolute names are refused).
    std::optional<std::string> readAsset(const std::string& name) const;

    // The search-path lookup alone: relative names only, none with ".." components.
    std::string assetPathFor(const std::string& name) const;
    std::string assetPathFor(const std::string& name, FileStamp* stamp) const;
    // A relative name with no ".." component: asset names come from data files and must not
    // reach outside the asset directories.
    static bool isSafeAssetName(const std::string& name);

    // Content a platform is still bringing in (a browser page streams the sheets and sounds
    // while the splash shows): how many files are not ready yet, and whether a file (by its
    // asset name) is one of them. None by default.
    void setArrivals(std::function<std::size_t()> stillArriving,
                     std::function<bool(const std::string&)> isArriving = {}) {
        stillArriving_ = std::move(stillArriving);
        isArriving_ = std::move(isArriving);
    }
    std::size_t stillArriving() const { return stillArriving_ ? stillArriving_() : 0; }
    bool isArriving(const std::string& name) const { return isArriving_ && isArriving_(name); }

private:
    std::function<std::size_t()> stillArriving_;
    std::function<bool(const std::string&)> isArriving_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

} // namespace moth
