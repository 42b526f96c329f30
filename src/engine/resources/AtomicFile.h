// Replaces a file so that a crash at any moment leaves either the old or the new content.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace moth {

// Writes `bytes` to a new temporary file beside `path` (created exclusively, never through a
// link), fsyncs it, renames it over `path`, fsyncs the directory. On failure the old file is
// untouched and `error` says why.
bool writeFileAtomic(const std::string& path, const std::string& bytes,
                     std::string* error = nullptr);

// The start of every temporary name writeFileAtomic uses for `path` (a process id and a counter
// follow), so leftovers of a killed run can be found and removed.
std::string temporaryPrefixFor(const std::string& path);

// Called with the path after every file writeFileAtomic replaced, on the writing thread: a
// platform whose disk is not the last word (a browser's IndexedDB) writes the file on from there.
void setAtomicWriteObserver(std::function<void(const std::string& path)> observer);

// Removes what killed writes left beside `path` (regular files and links with its temporary
// prefix; a link is removed, never what it points to). A file is removed only when no one can
// be writing it: the process its name holds is gone and no one holds its flock.
void removeStaleTemporaries(const std::string& path);

// Test hook: CrashBeforeRename stops after the temporary file is written and synced, as if the
// process died before the rename; CannotCreate refuses the temporary file, as a disk that takes
// no new files does. Either returns false from the write.
enum class AtomicWriteFault { None, CrashBeforeRename, CannotCreate };
void setAtomicWriteFault(AtomicWriteFault fault);

// The most any file the game reads may hold: far above the largest asset (under 1 MB), and a
// bound on what one hostile path (/dev/zero, a huge file) can take.
constexpr std::size_t kMaxReadBytes = 16u << 20;

// Reads a regular file whole. The file is opened without blocking, so a FIFO cannot stall the
// caller, and anything that is not a regular file or is larger than `limit` is refused; `error`
// says which.
bool readWholeFile(const std::string& path, std::string& out, std::string* error = nullptr,
                   std::size_t limit = kMaxReadBytes);

// As readWholeFile, but a regular file larger than `limit` is not refused: its first `limit`
// bytes are read and `cut` is set.
bool readFileHead(const std::string& path, std::string& out, std::size_t limit, bool* cut,
                  std::string* error = nullptr);

// Writes `bytes` to `path` in place (for outputs such as screenshots, which may be a pipe or a
// device the caller named): every failed write or close is reported, none taken for success.
bool writeFileChecked(const std::string& path, const std::string& bytes,
                      std::string* error = nullptr);

// What kind of thing is at `path`, looked at without following a final link or opening it.
enum class PathKind { Missing, Regular, Directory, Other };
PathKind pathKind(const std::string& path);

// Where the symbolic link at `path` points; empty when no link is there.
std::string linkTarget(const std::string& path);

} // namespace moth
