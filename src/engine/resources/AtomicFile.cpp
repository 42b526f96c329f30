// Atomic file replacement: write a new sibling temporary file, sync it, rename it over the
// target, sync the directory. Also the one guarded reader every outside file goes through.
#include "engine/resources/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// Errors name the target, not the temporary name, so a repeated failure reads the same.
int createTemporary(const std::string& path, std::string& tmp) {
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        tmp = temporaryPrefixFor(path) + std::to_string(::getpid()) + "." +
              std::to_string(tmpCounter.fetch_add(1));
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        err = errno;
    }
    errno = err;
    return -1;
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
        if (::lstat(full.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlink(full.c_str());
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

bool readWholeFile(const std::string& path, std::string& out, std::string* error,
                   std::size_t limit) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Without O_NONBLOCK opening a FIFO waits for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return fail("larger than the limit of " + std::to_string(limit) + " bytes");
    }
    // A regular file never blocks; reading it the ordinary way is clearer.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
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
            ::close(fd);
            return fail("larger than the limit of " + std::to_string(limit) + " bytes");
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

} // namespace moth
