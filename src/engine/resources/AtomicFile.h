// Replaces a file so that a crash at any moment leaves either the old or the new content.
#pragma once

#include <functional>
#include <string>

namespace moth {

// Writes `bytes` to path.tmp, fsyncs it, renames it over `path`, fsyncs the directory.
// On failure the old file is untouched and `error` says why.
bool writeFileAtomic(const std::string& path, const std::string& bytes,
                     std::string* error = nullptr);

// Test hook: when set, writeFileAtomic stops after the temporary file is written and synced,
// as if the process died before the rename. Returns false from the write.
void setAtomicWriteCrashBeforeRename(bool crash);

// Called with the path after every file writeFileAtomic replaced, on the writing thread: a
// platform whose disk is not the last word (a browser's IndexedDB) writes the file on from there.
void setAtomicWriteObserver(std::function<void(const std::string& path)> observer);

bool readWholeFile(const std::string& path, std::string& out);

} // namespace moth
