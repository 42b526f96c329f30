// Atomic file replacement: write a sibling temporary file, sync it, rename it over the target.
#include "engine/resources/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moth {

namespace {

bool crashBeforeRename = false;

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

// Set once by the platform at start-up.
std::function<void(const std::string&)>& writeObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

} // namespace

void setAtomicWriteObserver(std::function<void(const std::string& path)> observer) {
    writeObserver() = std::move(observer);
}

void setAtomicWriteCrashBeforeRename(bool crash) {
    crashBeforeRename = crash;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
    if (path.empty() || path.back() == '/') {
        if (error) *error = "not a file path: '" + path + "'";
        return false;
    }
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot create", tmp, errno);
        return false;
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        setError(error, "cannot write", tmp, err);
        return false;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        setError(error, "cannot write", tmp, err);
        return false;
    }
    if (crashBeforeRename) {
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

bool readWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

} // namespace moth
