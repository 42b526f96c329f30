// The persistent store: typed values in memory, written whole to an XML plist on flush().
#include "engine/resources/Store.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sys/stat.h>

#include "engine/resources/Plist.h"

namespace moth {

namespace {

int clampToInt(std::int64_t v) {
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int doubleToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

} // namespace

Store::Store(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return; // no store yet: a first run

    plist::ParseResult r = plist::readFile(path_);
    if (r.ok() && !r.value.isDict()) r.error = path_ + ": the root is not a dictionary";
    if (!r.ok()) {
        // Keep the bad file for inspection and start afresh; writing over it would lose it.
        const std::string aside = path_ + ".corrupt";
        std::cerr << "store: " << r.error << "; moved aside to " << aside << " and starting empty"
                  << std::endl;
        if (std::rename(path_.c_str(), aside.c_str()) != 0)
            std::cerr << "store: could not move " << path_ << " aside" << std::endl;
        return;
    }
    for (const auto& [key, v] : r.value.dict()) {
        switch (v.type()) {
        case plist::Value::Type::Bool:
            values_[key] = v.asBool();
            break;
        case plist::Value::Type::Integer:
            values_[key] = clampToInt(v.asInt());
            break;
        case plist::Value::Type::Real:
            values_[key] = v.asReal();
            break;
        default:
            break; // nothing the store writes; ignored
        }
    }
}

bool Store::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
    return std::get<double>(it->second) != 0.0;
}

int Store::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    return doubleToInt(std::get<double>(it->second));
}

double Store::getDouble(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0;
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return std::get<bool>(it->second) ? 1.0 : 0.0;
}

bool Store::has(const std::string& key) const {
    return values_.count(key) != 0;
}

void Store::setBool(const std::string& key, bool v) {
    values_[key] = v;
}
void Store::setInt(const std::string& key, int v) {
    values_[key] = v;
}
void Store::setDouble(const std::string& key, double v) {
    values_[key] = v;
}

bool Store::flush() {
    plist::Value root{plist::Dict{}};
    plist::Dict& dict = root.dict();
    for (const auto& [key, e] : values_) {
        if (auto* b = std::get_if<bool>(&e))
            dict[key] = plist::Value(*b);
        else if (auto* i = std::get_if<int>(&e))
            dict[key] = plist::Value(*i);
        else
            dict[key] = plist::Value(std::get<double>(e));
    }
    std::string error;
    if (!plist::writeFile(path_, root, &error)) {
        // Once per run of failures: a full disk must not flood stderr on every flush.
        if (!reportedWriteFailure_)
            std::cerr << "store: could not save (" << error << "); keeping the last saved file"
                      << std::endl;
        reportedWriteFailure_ = true;
        writeError_ = error.empty() ? std::string("cannot write ") + path_ : error;
        return false;
    }
    reportedWriteFailure_ = false;
    writeError_.clear();
    return true;
}

} // namespace moth
