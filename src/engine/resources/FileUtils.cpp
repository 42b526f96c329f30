// Asset lookup along the search path, and the writable directory.
#include "engine/resources/FileUtils.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "engine/resources/AtomicFile.h"

namespace moth {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// One stat, no path object: effects and sprites look files up all through play.
bool isRegularFile(const std::string& path, FileStamp* stamp = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (stamp) {
        stamp->modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        stamp->size = std::uint64_t(st.st_size);
    }
    return true;
}

} // namespace

bool FileUtils::isSafeAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    searchPaths_.clear();
    for (auto& d : dirs) {
        if (d.empty()) continue;
        // Found paths must be absolute: a relative one would be taken for an asset name again
        // (a texture next to its sheet, "assets/x.png", looked up as "assets/assets/x.png").
        std::error_code ec;
        fs::path absolute = fs::absolute(d, ec);
        searchPaths_.push_back(withSlash(ec ? std::move(d) : absolute.lexically_normal().string()));
    }
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir.empty() ? std::string("./") : dir);
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    if (ec)
        std::cerr << "files: cannot create the writable directory " << writablePath_ << ": "
                  << ec.message() << std::endl;
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    return fullPathFor(name, nullptr);
}

std::string FileUtils::fullPathFor(const std::string& name, FileStamp* stamp) const {
    if (name.empty()) return {};
    if (name.front() == '/') {
        if (name.find('\0') != std::string::npos) return {};
        return isRegularFile(name, stamp) ? name : std::string();
    }
    return assetPathFor(name, stamp);
}

std::string FileUtils::assetPathFor(const std::string& name) const {
    return assetPathFor(name, nullptr);
}

std::string FileUtils::assetPathFor(const std::string& name, FileStamp* stamp) const {
    // Names come from data files: nothing may climb out of the asset directories.
    if (!isSafeAssetName(name)) return {};
    for (const auto& dir : searchPaths_) {
        std::string p = dir + name;
        if (isRegularFile(p, stamp)) return p;
    }
    return {};
}

bool FileUtils::exists(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::string> FileUtils::readAsset(const std::string& name) const {
    std::string path = assetPathFor(name);
    if (path.empty()) return std::nullopt;
    std::string bytes;
    if (!readWholeFile(path, bytes)) return std::nullopt;
    return bytes;
}

} // namespace moth
