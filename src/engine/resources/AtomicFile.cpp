// Atomic file replacement: write a new sibling temporary file, sync it, rename it over the
// target, sync the directory. Also the one guarded reader every outside file goes through.
#include "engine/resources/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

namespace moth {

namespace {

std::atomic<AtomicWriteFault> injectedFault{AtomicWriteFault::None};
std::atomic<unsigned> tmpCounter{0};

void setError(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A fresh file beside `path`: O_EXCL never opens what is already there and O_NOFOLLOW never
// goes through a link, so a planted link or a stale file cannot redirect the write. The name
// holds the process id and a counter; a clash (left by a dead process) just tries the next.
// The file is flocked while it is written, so a cleaner can tell it from a killed write's
// leftover. Errors name the target, not the temporary name, so a repeated failure reads the same.
int createTemporary(const std::string& path, std::string& tmp) {
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        tmp = temporaryPrefixFor(path) + std::to_string(::getpid()) + "." +
              std::to_string(tmpCounter.fetch_add(1));
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
#ifndef __EMSCRIPTEN__
            ::flock(fd, LOCK_EX | LOCK_NB); // fresh: no one else can hold it yet
#endif
            return fd;
        }
        err = errno;
    }
    errno = err;
    return -1;
}

// The process id a temporary name holds after its prefix, or 0 when it holds none.
long writerOf(const std::string& rest) {
    long pid = 0;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && pid < (1L << 30); ++i)
        pid = pid * 10 + (rest[i] - '0');
    return i > 0 && i < rest.size() && rest[i] == '.' ? pid : 0;
}

// Whether the process a temporary name holds is alive and not this one (this process's own
// writes are told by their flock alone).
bool writerAlive(long pid) {
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Set once by the platform at start-up.
std::function<void(const std::string&)>& writeObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

} // namespace

void setAtomicWriteObserver(std::function<void(const std::string& path)> observer) {
    writeObserver() = std::move(observer);
}

void setAtomicWriteFault(AtomicWriteFault fault) {
    injectedFault = fault;
}

std::string temporaryPrefixFor(const std::string& path) {
    return path + ".tmp.";
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
    if (path.empty() || path.back() == '/') {
        if (error) *error = "not a file path: '" + path + "'";
        return false;
    }
    std::string tmp;
    if (injectedFault == AtomicWriteFault::CannotCreate) {
        setError(error, "cannot create a temporary file for", path, EACCES);
        return false;
    }
    int fd = createTemporary(path, tmp);
    if (fd < 0) {
        setError(error, "cannot create a temporary file for", path, errno);
        return false;
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        setError(error, "cannot write a temporary file for", path, err);
        return false;
    }
    // Closed before the rename, as the durability order wants; until then its flock, and
    // after it the writer's live process id, tell every cleaner it is in use.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        setError(error, "cannot write a temporary file for", path, err);
        return false;
    }
    if (injectedFault == AtomicWriteFault::CrashBeforeRename) {
        if (error) *error = "simulated crash before renaming " + tmp;
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        setError(error, "cannot replace", path, err);
        return false;
    }
    // The rename is durable only once the directory entry is on disk.
    int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (writeObserver()) writeObserver()(path);
    return true;
}

bool writeFileChecked(const std::string& path, const std::string& bytes, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot create", path, errno);
        return false;
    }
    // A full disk often shows only at close (delayed allocation), so that is checked too.
    if (!writeAll(fd, bytes)) {
        const int err = errno;
        ::close(fd);
        setError(error, "cannot write", path, err);
        return false;
    }
    if (::close(fd) != 0) {
        setError(error, "cannot write", path, errno);
        return false;
    }
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string prefix = temporaryPrefixFor(path);
    const std::string dir = directoryOf(path);
    const std::string namePrefix = prefix.substr(prefix.find_last_of('/') + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, namePrefix.c_str(), namePrefix.size()) != 0) continue;
        const std::string full = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            ::unlink(full.c_str()); // never one of ours: a write never creates a link
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        // Only a leftover provably no one writes: its writer is gone, nobody holds its flock,
        // and the name still leads to the very file that was checked.
        if (writerAlive(writerOf(e->d_name + namePrefix.size()))) continue;
#ifndef __EMSCRIPTEN__
        const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(full.c_str(), &st) == 0 && st.st_ino == held.st_ino && st.st_dev == held.st_dev)
            ::unlink(full.c_str());
        ::close(fd);
#else
        ::unlink(full.c_str());
#endif
    }
    ::closedir(d);
}

PathKind pathKind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::Regular;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Other;
}

namespace {

bool readRegular(const std::string& path, std::string& out, std::string* error, std::size_t limit,
                 bool* cut) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (cut) *cut = false;
    // Without O_NONBLOCK opening a FIFO waits for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit && !cut) {
        ::close(fd);
        return fail("larger than the limit of " + std::to_string(limit) + " bytes");
    }
    // A regular file never blocks; reading it the ordinary way is clearer.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
    data.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(std::string("cannot read: ") + std::strerror(err));
        }
        if (n == 0) break;
        // The file may grow while it is read; the limit holds for what is read too.
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            if (!cut) {
                ::close(fd);
                return fail("larger than the limit of " + std::to_string(limit) + " bytes");
            }
            data.append(buf, limit - data.size());
            *cut = true;
            break;
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

} // namespace

bool readWholeFile(const std::string& path, std::string& out, std::string* error,
                   std::size_t limit) {
    return readRegular(path, out, error, limit, nullptr);
}

bool readFileHead(const std::string& path, std::string& out, std::size_t limit, bool* cut,
                  std::string* error) {
    bool ignored = false;
    return readRegular(path, out, error, limit, cut ? cut : &ignored);
}

std::string linkTarget(const std::string& path) {
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

} // namespace moth
