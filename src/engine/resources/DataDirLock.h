// An advisory lock on the data directory, held while the game runs, so that a second instance
// cannot replace the saves under the first one.
#pragma once

#include <string>

namespace moth {

class DataDirLock {
public:
    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on `dir` (ending in a separator or not) without waiting. The lock is on
    // the directory itself, not on a file inside it, so nothing put in the directory (a
    // directory, a link, a deleted lock file) can switch it off. False when another process
    // holds it or the directory cannot be locked; `error` says which and names the path, and
    // `inUse` tells the first from the second.
    bool acquire(const std::string& dir, std::string* error = nullptr, bool* inUse = nullptr);
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace moth
