// The data-directory lock: flock on the directory itself, released when the process ends
// however it ends (a kill included), so no stale lock is ever left to clear by hand. A lock
// file inside the directory would be at the mercy of whatever stands at its name.
#include "engine/resources/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>

#include "engine/base/ProductName.h"
#endif

namespace moth {

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataDirLock::acquire(const std::string& dir, std::string* error, bool* inUse) {
    if (inUse) *inUse = false;
    if (held_) return true;
#ifdef __EMSCRIPTEN__
    // A browser tab's saves live in its own IndexedDB copy of the directory, which no other
    // process can write; there is no flock to take, and none is needed.
    (void)dir;
    (void)error;
    held_ = true;
    return true;
#else
    const std::string path = dir.empty() ? std::string(".") : dir;
    // Every name of the directory (a link to it included) opens the same directory, so every
    // instance meets the same lock.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot lock the data directory " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (inUse) *inUse = true;
            if (error) {
                const std::string& product = productName();
                *error = "the data directory " + path + " is in use by another " +
                         (product.empty() ? std::string("instance") : product);
            }
        } else if (error) {
            *error = "cannot lock the data directory " + path + ": " + std::strerror(err);
        }
        return false;
    }
    fd_ = fd;
    held_ = true;
    return true;
#endif
}

} // namespace moth
