// The persistent store: typed values in memory, written whole to an XML plist on flush().
#include "engine/resources/Store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>

#include "engine/resources/AtomicFile.h"

namespace moth {

namespace {

int doubleToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

const char* typeName(plist::Value::Type t) {
    switch (t) {
    case plist::Value::Type::String:
        return "a string";
    case plist::Value::Type::Array:
        return "an array";
    case plist::Value::Type::Dict:
        return "a dictionary";
    default:
        return "nothing";
    }
}

} // namespace

std::string Store::setAside(const std::string& path) {
    // The first name nothing is at, so no earlier copy is ever replaced, up to the last slot.
    std::string aside;
    for (int n = 1; n <= kMaxCorruptCopies; ++n) {
        aside = path + ".corrupt" + (n == 1 ? "" : "." + std::to_string(n));
        if (pathKind(aside) == PathKind::Missing) break;
    }
    if (pathKind(aside) == PathKind::Directory) {
        return "could not be moved aside (" + aside + " is a directory in the way)";
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return std::string("could not be moved aside (") + std::strerror(errno) + ")";
    return "kept as " + aside;
}

Store::Store(std::string path) : path_(std::move(path)) {
    // Leftovers of a write that a kill cut short; one another process is still writing is
    // left alone.
    removeStaleTemporaries(path_);
    const PathKind kind = pathKind(path_);
    if (kind == PathKind::Missing) return; // no store yet: a first run

    plist::ParseResult r;
    if (kind == PathKind::Directory)
        r.error = path_ + " is a directory, not a file";
    else
        r = plist::readFileKeepingGoodEntries(path_);
    if (r.ok() && !r.value.isDict()) r.error = path_ + ": the root is not a dictionary";
    // Damage before the first whole entry leaves nothing to keep: as unreadable as garbage.
    if (r.ok() && !r.damage.empty() && r.value.dict().empty()) r.error = path_ + ": " + r.damage;
    if (!r.ok()) {
        // Keep the bad file for inspection and start afresh; writing over it would lose it.
        std::cerr << "store: " << r.error << "; " << setAside(path_) << "; starting empty"
                  << std::endl;
        return;
    }
    for (const std::string& why : r.skipped)
        std::cerr << "store: " << path_ << ": " << why << "; that entry reads as missing"
                  << std::endl;
    for (const auto& [key, v] : r.value.dict()) {
        auto doubled = r.doubled.find(key);
        const plist::Value& kept =
            doubled == r.doubled.end() ? v : chooseAmongDoubled(key, doubled->second);
        switch (kept.type()) {
        case plist::Value::Type::Bool:
            values_[key] = kept.asBool();
            break;
        case plist::Value::Type::Integer: {
            // Past int: kept as a real, so the game can bring it into range and say so.
            const std::int64_t i = kept.asInt();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                values_[key] = static_cast<int>(i);
            else
                values_[key] = static_cast<double>(i);
            break;
        }
        case plist::Value::Type::Real:
            values_[key] = kept.asReal();
            break;
        default:
            std::cerr << "store: " << path_ << ": key '" << key << "' holds "
                      << typeName(kept.type()) << ", not a bool or a number; it reads as missing"
                      << std::endl;
            foreign_[key] = kept;
            break;
        }
    }
    if (!r.damage.empty()) {
        // The whole entries before the damage are the player's; the damaged file is kept for
        // inspection and the good part saved at once, so a crash now cannot cost it again.
        std::cerr << "store: " << path_ << ": " << r.damage << "; " << setAside(path_) << "; "
                  << r.value.dict().size() << " whole entries before the damage are kept"
                  << std::endl;
        write();
    }
}

const plist::Value& Store::chooseAmongDoubled(const std::string& key,
                                              const std::vector<plist::Value>& all) const {
    const Better better = betterOf(key);
    const plist::Value* kept = &all.back();
    auto number = [](const plist::Value& v) {
        return v.type() == plist::Value::Type::Integer || v.type() == plist::Value::Type::Real;
    };
    if (better != Better::Later) {
        // The best of the values that are numbers; the later of equals.
        const plist::Value* best = nullptr;
        for (const plist::Value& v : all) {
            if (!number(v) || std::isnan(v.asReal())) continue;
            const double x = v.asReal();
            if (better == Better::LowerAboveZero && x <= 0) continue;
            if (!best) {
                best = &v;
                continue;
            }
            const double b = best->asReal();
            if (better == Better::Higher ? x >= b : x <= b) best = &v;
        }
        if (best) kept = best;
    }
    std::string values;
    for (const plist::Value& v : all)
        values +=
            (values.empty() ? "" : ", ") + (v.isString() ? "'" + v.asString() + "'"
                                            : number(v) || v.type() == plist::Value::Type::Bool
                                                ? v.asString()
                                                : std::string(typeName(v.type())));
    std::cerr << "store: " << path_ << ": key '" << key << "' is there " << all.size() << " times ("
              << values << "); "
              << (better == Better::Later ? std::string("the later value is kept")
                                          : "the better record, " + kept->asString() + ", is kept")
              << std::endl;
    return *kept;
}

namespace {

std::vector<std::function<Store::Better(const std::string&)>>& recordOrders() {
    static std::vector<std::function<Store::Better(const std::string&)>> orders;
    return orders;
}

} // namespace

void Store::addRecordOrder(std::function<Better(const std::string& key)> order) {
    recordOrders().push_back(std::move(order));
}

Store::Better Store::betterOf(const std::string& key) {
    for (const auto& order : recordOrders())
        if (const Better b = order(key); b != Better::Later) return b;
    return Better::Later;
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

std::optional<Store::Kind> Store::kindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (std::holds_alternative<bool>(it->second)) return Kind::Bool;
    if (std::holds_alternative<int>(it->second)) return Kind::Int;
    return Kind::Double;
}

void Store::setBool(const std::string& key, bool v) {
    foreign_.erase(key);
    values_[key] = v;
}
void Store::setInt(const std::string& key, int v) {
    foreign_.erase(key);
    values_[key] = v;
}
void Store::setDouble(const std::string& key, double v) {
    foreign_.erase(key);
    values_[key] = v;
}

Store::Batch::Batch(Store& store) : store_(store) {
    ++store_.batchDepth_;
}

Store::Batch::~Batch() {
    if (--store_.batchDepth_ == 0 && store_.flushPending_) store_.write();
}

bool Store::flush() {
    if (batchDepth_ > 0) {
        flushPending_ = true;
        return true; // written, and reported if it fails, when the batch ends
    }
    return write();
}

bool Store::write() {
    flushPending_ = false;
    ++writeCount_;
    // Saves never go through a link; one that stood here is replaced, and that is said.
    if (!reportedLinkReplaced_) {
        const std::string target = linkTarget(path_);
        if (!target.empty()) {
            std::cerr << "store: " << path_ << " is a link to " << target
                      << "; saves are not written through links, so it is replaced by a file of "
                         "its own ("
                      << target << " is left as it was)" << std::endl;
            reportedLinkReplaced_ = true;
        }
    }
    plist::Value root{plist::Dict{}};
    plist::Dict& dict = root.dict();
    for (const auto& [key, v] : foreign_) dict[key] = v;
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
        lastWriteError_ = error;
        return false;
    }
    reportedWriteFailure_ = false;
    lastWriteError_.clear();
    return true;
}

} // namespace moth
