// The data-directory lock: flock on a small file in the directory, released when the process
// ends however it ends (a kill included), so no stale lock is ever left to clear by hand.
#include "engine/resources/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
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
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    // O_NOFOLLOW: a link planted at the lock's name must not make us create files elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (inUse) *inUse = true;
            if (error) *error = "the data directory " + dir + " is in use by another velmoth";
        } else if (error) {
            *error = "cannot lock " + path + ": " + std::strerror(err);
        }
        return false;
    }
    fd_ = fd;
    held_ = true;
    return true;
#endif
}

} // namespace moth
