// Property lists: a typed value tree read from and written to XML plists (pugixml does the XML).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace moth::plist {

class Value;
using Dict = std::map<std::string, Value>;
using Array = std::vector<Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dict };

    Value() = default;
    // Out of line: inlined variant moves make GCC 12 report false "maybe uninitialized"
    // warnings in every file that builds trees, which -Werror turns into failures.
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();
    Value(bool b) : data_(b) {}
    Value(int i) : data_(std::int64_t{i}) {}
    Value(std::int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dict d) : data_(std::move(d)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }

    // Lenient readers, as game data is read: numbers and numeric strings convert;
    // anything else yields the fallback.
    std::int64_t asInt(std::int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;
    std::string asString(const std::string& fallback = {}) const;

    // Typed access; the reference is valid while the value lives. Wrong type: an empty one.
    const Dict& dict() const;
    const Array& array() const;
    Dict& dict(); // turns a Null into an empty Dict first
    Array& array();

    // Dict lookup; null when absent or when this is not a dict.
    const Value* find(const std::string& key) const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dict> data_;
};

// The outcome of reading a plist: a value, or an error saying what was wrong.
struct ParseResult {
    Value value;
    std::string error; // empty on success
    // Left-out entries of the root dictionary, each "key 'name': why" (the lenient readers).
    std::vector<std::string> skipped;
    // The lenient readers: keys of the root dictionary that are there more than once, each
    // with every value it has there in file order (`value` holds the last).
    std::map<std::string, std::vector<Value>> doubled;
    // The lenient readers: non-empty when the document was damaged (cut short, garbage
    // after a point, larger than the limit) and `value` holds only the whole entries of the
    // root dictionary before the damage; it says what the damage was.
    std::string damage;
    bool ok() const { return error.empty(); }
};

ParseResult parse(const std::string& xml);
// Only regular files up to the reader's size limit (kMaxReadBytes) are read.
ParseResult readFile(const std::string& path);
// As above, but an entry of the root dictionary whose value does not read (a number out of
// range, nesting too deep, an unknown element) is left out and named in `skipped` instead of
// failing the whole document: one bad record must not cost the others. A document damaged
// part way (a file cut short by a crash, say) keeps every whole entry of its root dictionary
// before the damage (see `damage`); a file over the size limit is read as cut at the limit.
ParseResult parseKeepingGoodEntries(const std::string& xml);
ParseResult readFileKeepingGoodEntries(const std::string& path);

std::string write(const Value& root);
// Written atomically (temporary file, fsync, rename). False, with a reason, when it failed.
bool writeFile(const std::string& path, const Value& root, std::string* error = nullptr);

} // namespace moth::plist
