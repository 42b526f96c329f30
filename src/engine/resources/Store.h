// The persistent key-value store: bool, int and double under string keys, flushed atomically.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace moth {

class Store {
public:
    // Loads `path` if it exists. A corrupt or unreadable file is renamed aside
    // (path + ".corrupt"), reported once on stderr, and the store starts empty.
    explicit Store(std::string path);

    bool getBool(const std::string& key) const;     // missing: false
    int getInt(const std::string& key) const;       // missing: 0
    double getDouble(const std::string& key) const; // missing: 0.0
    bool has(const std::string& key) const;

    // Setters buffer; flush() writes the whole store.
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setDouble(const std::string& key, double v);

    // True when the file now holds every value. A failed write is reported once on stderr
    // and the last good file stays.
    bool flush();

    const std::string& path() const { return path_; }
    // Why the last flush failed ("" when it wrote, or before the first).
    const std::string& writeError() const { return writeError_; }

private:
    using Entry = std::variant<bool, int, double>;
    std::string path_;
    std::map<std::string, Entry> values_;
    bool reportedWriteFailure_ = false;
    std::string writeError_;
};

} // namespace moth
