// XML property lists: pugixml reads the document, this file maps it to and from Value trees.
#include "engine/resources/Plist.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <pugixml.hpp>

#include "engine/base/RealText.h"
#include "engine/resources/AtomicFile.h"

namespace moth::plist {

namespace {

// Deeper nesting than any real plist; refusing it keeps hostile files from exhausting the stack.
constexpr int kMaxDepth = 200;

// Text of nothing but whitespace gives an empty string, which both number parsers below refuse.
std::string trimmed(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// std::from_chars takes neither leading whitespace nor a '+', so both are removed first: " +42\n"
// gives 42. The whole text must be used, so "12px" fails, and so does 9223372036854775808, one
// past the range. Rely on `out` only after true: "12px" has already stored 12 there.
bool parseInteger(const std::string& text, std::int64_t& out) {
    std::string s = trimmed(text);
    if (s.empty()) return false;
    const char* begin = s.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseReal(const std::string& text, double& out) {
    std::string s = trimmed(text);
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an ERANGE left by an
    // earlier call would otherwise count against this number.
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use; "1.5x" ends before the 'x' and is refused
    // rather than read as 1.5.
    if (end != s.c_str() + s.size()) return false;
    // Underflow to a tiny number is fine; overflow is not a value the writer produced.
    if (errno == ERANGE && std::isinf(d)) return false;
    out = d;
    return true;
}

// Text as the writer can carry it: XML 1.0 has no control characters but tab, newline and
// carriage return, and the writer drops the others. Dropping them on reading too keeps a tree
// that was read the same once saved and read again (two keys can no longer differ only there).
std::string xmlText(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        // Compared as unsigned, so the bytes of UTF-8 sequences (0x80 and up) pass; as a signed
        // char they would be negative and dropped as control characters.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        out += *p;
    }
    return out;
}

// Declared ahead because parseDict and parseValue call each other. The nested calls leave
// `lenient` at null, so leniency covers the root dictionary's own entries and no deeper: a bad
// integer inside the dictionary under key 'a' costs the whole of 'a'.
bool parseValue(const pugi::xml_node& node, Value& out, int depth, std::string& error,
                ParseResult* lenient = nullptr);

// `lenient`, when given, collects the entries whose values do not read instead of failing,
// and every value of a key that is there more than once.
bool parseDict(const pugi::xml_node& node, Value& out, int depth, std::string& error,
               ParseResult* lenient) {
    Dict dict;
    pugi::xml_node child = node.first_child();
    // The document is loaded with whitespace text nodes kept, so the gaps between tags show up as
    // siblings and have to be stepped over.
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    // Each round starts on a <key>. The body moves `child` on to that key's value, so the step
    // here goes from the value to the next key.
    for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
        if (std::string(child.name()) != "key") {
            error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
            if (!lenient) return false;
            // A stray element between entries costs only itself.
            lenient->skipped.push_back("a stray <" + std::string(child.name()) +
                                       "> where a key belongs");
            error.clear();
            continue;
        }
        std::string key = xmlText(child.child_value());
        pugi::xml_node valueNode = nextElement(child.next_sibling());
        if (!valueNode) {
            error = "key '" + key + "' has no value";
            return false;
        }
        Value v;
        if (!parseValue(valueNode, v, depth + 1, error)) {
            if (!lenient) return false;
            lenient->skipped.push_back("key '" + key + "': " + error);
            error.clear();
            // Stand on the refused value before going on; otherwise the next round would meet it
            // where a key belongs and report it a second time as a stray.
            child = valueNode;
            continue;
        }
        if (lenient) {
            // This has to come before the assignment below, which overwrites the earlier value.
            // For a key with the values 1, 2, 3: at the second one the list is empty, so it takes
            // 1 from `dict` and then 2; at the third it takes 3. `dict` ends with 3. Values that
            // did not read are not counted.
            auto it = dict.find(key);
            if (it != dict.end()) {
                std::vector<Value>& all = lenient->doubled[key];
                if (all.empty()) all.push_back(it->second);
                all.push_back(v);
            }
        }
        dict[key] = std::move(v);
        child = valueNode;
    }
    out = Value(std::move(dict));
    return true;
}

// Turns one element into a Value, recursing for containers. `out` is assigned only when the
// element reads whole; on false, `error` holds the reason.
bool parseValue(const pugi::xml_node& node, Value& out, int depth, std::string& error,
                ParseResult* lenient) {
    // The root value has depth 0, so a value at depth 200 still reads and one at 201 is refused.
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    const std::string name = node.name();
    // `lenient` matters for a dictionary alone. With an array at the root, one bad element fails
    // the document in the lenient readers too.
    if (name == "dict") return parseDict(node, out, depth, error, lenient);
    if (name == "array") {
        Array array;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            Value v;
            // One bad element fails the whole array; leaving it out would shift the index of every
            // element after it.
            if (!parseValue(c, v, depth + 1, error)) return false;
            array.push_back(std::move(v));
        }
        out = Value(std::move(array));
        return true;
    }
    // A date is kept as its text. Value has no date type, so it is written back as a <string>.
    if (name == "string" || name == "date") {
        out = Value(xmlText(node.child_value()));
        return true;
    }
    // The content is kept as encoded text, not decoded to bytes, and trimmed at both ends because
    // it often sits on lines of its own. Like a date, it is written back as a <string>.
    if (name == "data") {
        out = Value(trimmed(xmlText(node.child_value())));
        return true;
    }
    if (name == "integer") {
        std::int64_t i = 0;
        if (!parseInteger(node.child_value(), i)) {
            error = std::string("bad integer '") + node.child_value() + "'";
            return false;
        }
        out = Value(i);
        return true;
    }
    if (name == "real") {
        double d = 0;
        if (!parseReal(node.child_value(), d)) {
            error = std::string("bad real '") + node.child_value() + "'";
            return false;
        }
        out = Value(d);
        return true;
    }
    if (name == "true" || name == "false") {
        out = Value(name == "true");
        return true;
    }
    error = "unknown element <" + name + ">";
    return false;
}

// Serves both keys and string values: "a<b&c" becomes "a&lt;b&amp;c". Quotes can stay as they are,
// since the result goes between tags and not into an attribute.
void escapeInto(std::string& out, const std::string& s) {
    for (unsigned char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break; // would be folded into \n by the reader otherwise
        default:
            if (c < 0x20 && c != '\t' && c != '\n') {
                // Not representable in XML 1.0; dropped rather than producing an unreadable file.
                break;
            }
            out += static_cast<char>(c);
        }
    }
}

// Appends one value on lines of its own, indented by `indent` tabs; each case ends its output with
// a newline. The opening tag gets its indentation here, closing tags add `pad` themselves.
void writeValue(std::string& out, const Value& v, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), '\t');
    out += pad;
    switch (v.type()) {
    // A plist has no null element. Null is written as an empty <string>, so it reads back as a
    // String and no longer compares equal to the tree that was saved.
    case Value::Type::Null:
    case Value::Type::String:
        out += "<string>";
        escapeInto(out, v.asString());
        out += "</string>\n";
        break;
    case Value::Type::Bool:
        out += v.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case Value::Type::Integer:
        out += "<integer>" + std::to_string(v.asInt()) + "</integer>\n";
        break;
    case Value::Type::Real:
        out += "<real>" + formatReal(v.asReal()) + "</real>\n";
        break;
    case Value::Type::Array:
        if (v.array().empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const Value& e : v.array()) writeValue(out, e, indent + 1);
        out += pad + "</array>\n";
        break;
    case Value::Type::Dict:
        if (v.dict().empty()) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        // Dict is a std::map, so keys come out sorted: equal trees give the same text whatever
        // order they were filled in.
        for (const auto& [key, e] : v.dict()) {
            out += pad + "\t<key>";
            escapeInto(out, key);
            out += "</key>\n";
            writeValue(out, e, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    }
}

} // namespace

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

std::int64_t Value::asInt(std::int64_t fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer:
        return std::get<std::int64_t>(data_);
    case Type::Real: {
        double d = std::get<double>(data_);
        // NaN passes neither range test below, and casting it to an integer is undefined.
        if (std::isnan(d)) return fallback;
        constexpr double lo = static_cast<double>(std::numeric_limits<std::int64_t>::min());
        // The largest int64 has no exact double and rounds up to 2^63, hence >= below: a double
        // equal to `hi` is already out of range and its cast would be undefined. Values in range
        // lose their fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
        constexpr double hi = static_cast<double>(std::numeric_limits<std::int64_t>::max());
        if (d <= lo) return std::numeric_limits<std::int64_t>::min();
        if (d >= hi) return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(d);
    }
    case Type::String: {
        const std::string& s = std::get<std::string>(data_);
        std::int64_t i = 0;
        // The integer form is tried first because a double cannot hold every integer above 2^53.
        // "3.7" fails here, reads as a real and gives 3; "9223372036854775808" overflows here and
        // is clamped to the largest int64 by way of the real.
        if (parseInteger(s, i)) return i;
        double d = 0;
        if (parseReal(s, d)) return Value(d).asInt(fallback);
        return fallback;
    }
    default:
        return fallback;
    }
}

double Value::asReal(double fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Integer:
        // Integers beyond 2^53 in size may be rounded to the nearest double.
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Real:
        return std::get<double>(data_);
    case Type::String: {
        double d = 0;
        return parseReal(std::get<std::string>(data_), d) ? d : fallback;
    }
    default:
        return fallback;
    }
}

bool Value::asBool(bool fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Integer:
        return std::get<std::int64_t>(data_) != 0;
    case Type::Real:
        return std::get<double>(data_) != 0.0;
    case Type::String: {
        std::string s = trimmed(std::get<std::string>(data_));
        // The words are matched with their exact case. Other text is tried as a number, so "0" is
        // false and "2" is true, while "True" is neither and gives the fallback.
        if (s == "true" || s == "YES" || s == "yes") return true;
        if (s == "false" || s == "NO" || s == "no") return false;
        double d = 0;
        return parseReal(s, d) ? d != 0.0 : fallback;
    }
    default:
        return fallback;
    }
}

std::string Value::asString(const std::string& fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(data_));
    case Type::Real:
        return formatReal(std::get<double>(data_));
    case Type::String:
        return std::get<std::string>(data_);
    // Null, arrays and dictionaries have no text form here.
    default:
        return fallback;
    }
}

const Dict& Value::dict() const {
    // A static object, so the reference returned for a value of another type stays valid after the
    // call.
    static const Dict empty;
    return isDict() ? std::get<Dict>(data_) : empty;
}

const Array& Value::array() const {
    static const Array empty;
    return isArray() ? std::get<Array>(data_) : empty;
}

// Writable access replaces a value of another type with an empty container, as assigning
// into a fresh tree expects.
Dict& Value::dict() {
    // A non-const Value picks this overload even for reading, so calling it on a string discards
    // the text. References into the old content are then invalid. An existing dictionary is kept
    // as it is.
    if (!isDict()) data_ = Dict{};
    return std::get<Dict>(data_);
}

Array& Value::array() {
    // The same rule as for dict(): other content is discarded, an existing array is kept.
    if (!isArray()) data_ = Array{};
    return std::get<Array>(data_);
}

// Unlike dict()[key], this neither inserts a missing key nor changes the type. The pointer refers
// into the map, so it lasts until that entry is removed or this value is replaced.
const Value* Value::find(const std::string& key) const {
    if (!isDict()) return nullptr;
    const Dict& d = std::get<Dict>(data_);
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

namespace {

// Where the whole entries of a damaged document's root dictionary end: the offset just after
// the last value of <plist><dict> that closed before `limit`, or npos when the document does
// not open that way. A small scan of the tags, enough for what pugixml already accepted up to
// `limit`: comments, processing instructions, CDATA and the doctype are stepped over, and
// quoted attribute values may hold '>'.
std::size_t endOfWholeEntries(const std::string& xml, std::size_t limit) {
    // `good` is the best cut found so far. `depth` is 0 outside <plist>, 1 inside it, 2 in the
    // root dictionary and 3 or more within an entry. `children` counts the finished elements of
    // the root dictionary; keys and values alternate, so an even count means that the last key has
    // its value.
    std::size_t pos = 0, good = std::string::npos;
    int depth = 0, children = 0;
    // Gives the offset just after the terminator `end`, or npos when it is absent or reaches past
    // `limit`; the scan then stops with the cut it has.
    auto skipTo = [&](std::size_t from, const char* end) {
        const std::size_t e = xml.find(end, from);
        return e == std::string::npos || e + std::strlen(end) > limit ? std::string::npos
                                                                      : e + std::strlen(end);
    };
    while (pos < limit) {
        const std::size_t lt = xml.find('<', pos);
        if (lt == std::string::npos || lt + 1 >= limit) break;
        std::size_t next;
        const char c = xml[lt + 1];
        if (c == '?') {
            next = skipTo(lt + 2, "?>");
        } else if (xml.compare(lt, 4, "<!--") == 0) {
            next = skipTo(lt + 4, "-->");
        } else if (xml.compare(lt, 9, "<![CDATA[") == 0) {
            next = skipTo(lt + 9, "]]>");
        } else if (c == '!') {
            // The doctype; an internal subset ends at "]>".
            const std::size_t gt = xml.find('>', lt);
            const std::size_t open = xml.find('[', lt);
            // A '[' before the first '>' means there is an internal subset, whose declarations
            // contain '>' themselves.
            next = open != std::string::npos && open < gt ? skipTo(open, "]>") : skipTo(lt, ">");
        } else {
            // A tag: find its '>' outside quotes.
            char quote = 0;
            std::size_t i = lt + 1;
            for (; i < limit; ++i) {
                if (quote) {
                    // A quote is closed by the same character that opened it, so a '"' within
                    // single quotes does not end the value.
                    if (xml[i] == quote) quote = 0;
                } else if (xml[i] == '"' || xml[i] == '\'') {
                    quote = xml[i];
                } else if (xml[i] == '>') {
                    break;
                }
            }
            // The tag itself is cut off by the damage, so nothing from it onwards counts.
            if (i >= limit) break;
            next = i + 1;
            const bool closing = c == '/';
            const bool empty = !closing && xml[i - 1] == '/';
            if (depth == 0 && !closing) {
                if (xml.compare(lt, 6, "<plist") != 0 || empty) return std::string::npos;
                depth = 1;
            } else if (depth == 1 && !closing) {
                if (xml.compare(lt, 5, "<dict") != 0) return std::string::npos;
                if (empty) return next; // an empty dictionary: whole
                depth = 2;
                // The dictionary has opened, so damage within its first entry still leaves a
                // usable, empty dictionary.
                good = next;
            } else if (closing) {
                // The offset is that of the closing tag, not after it, because the caller appends
                // a closing tag of its own.
                if (depth == 2) return lt; // the dictionary closed: all of it is whole
                // For <key>a</key><integer>1</integer><key>b</key><inte the count is 1 after the
                // first </key>, 2 after </integer>, where `good` moves, and 3 after the second
                // </key>. The cut stays behind </integer> and 'b' is dropped.
                if (--depth == 2 && ++children % 2 == 0) good = next;
            } else if (empty) {
                // An element such as <true/> is finished at once, so it counts without a change of
                // depth.
                if (depth == 2 && ++children % 2 == 0) good = next;
            } else {
                ++depth;
            }
        }
        if (next == std::string::npos) break;
        pos = next;
    }
    return good;
}

// Shared by the strict and lenient readers. `keepGoodEntries` selects the lenient rules,
// `cutAtLimit` says that the bytes stop at the read limit and so count as damaged even if they
// parse, and `salvage` is false on the second pass over a repaired text, which keeps the recursion
// to one level.
ParseResult parseDocument(const std::string& xml, bool keepGoodEntries, bool cutAtLimit = false,
                          bool salvage = true) {
    ParseResult result;
    pugi::xml_document doc;
    // Whitespace-only text must survive inside <string>; it is skipped between elements.
    pugi::xml_parse_result r =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r || cutAtLimit) {
        const std::string why =
            cutAtLimit ? "larger than the limit of " + std::to_string(kMaxReadBytes) + " bytes"
                       : std::string("not XML: ") + r.description() + " at offset " +
                             std::to_string(r.offset);
        // What stands before the damage is still the player's: keep its whole entries.
        const std::size_t limit =
            !r ? std::min<std::size_t>(static_cast<std::size_t>(r.offset), xml.size()) : xml.size();
        // The strict readers do not look for a cut and report the damage as an error.
        const std::size_t end =
            keepGoodEntries && salvage ? endOfWholeEntries(xml, limit) : std::string::npos;
        if (end != std::string::npos) {
            // The text up to the cut gets its two open tags closed and is parsed again leniently,
            // so `skipped` and `doubled` are filled for the kept part as well.
            ParseResult kept =
                parseDocument(xml.substr(0, end) + "</dict></plist>", true, false, false);
            if (kept.ok() && kept.value.isDict()) {
                // A salvaged result has no error and ok() is true; a caller that must know whether
                // entries were lost has to look at `damage`.
                kept.damage = why + "; only the whole entries before byte " + std::to_string(end) +
                              " are read";
                return kept;
            }
        }
        result.error = why;
        return result;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != "plist") {
        result.error = std::string("not a plist: root element <") + root.name() + ">";
        return result;
    }
    pugi::xml_node valueNode;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // Checked in the lenient readers too: with two values there is no telling which is the
        // root.
        if (valueNode) {
            result.error = "plist holds more than one value";
            return result;
        }
        valueNode = c;
    }
    if (!valueNode) {
        result.error = "empty plist";
        return result;
    }
    std::string error;
    // `result` is both the target for the value and the collector of left-out entries, which may
    // be partly filled when the parse fails. It is emptied below so that a failed result carries
    // nothing but its error.
    if (!parseValue(valueNode, result.value, 0, error, keepGoodEntries ? &result : nullptr)) {
        result.value = Value();
        result.skipped.clear();
        result.doubled.clear();
        result.error = error;
        // ok() goes by the error text alone, so a failure must not leave it empty.
        if (result.error.empty()) result.error = "malformed plist";
    }
    return result;
}

ParseResult readDocument(const std::string& path, bool keepGoodEntries) {
    std::string bytes, why;
    bool cut = false;
    // The lenient way takes the beginning of a file that is too large and notes the cut in `cut`;
    // the strict way treats a failed whole read as an error.
    const bool read = keepGoodEntries ? readFileHead(path, bytes, kMaxReadBytes, &cut, &why)
                                      : readWholeFile(path, bytes, &why);
    if (!read) {
        ParseResult r;
        r.error = "cannot read " + path + " (" + why + ")";
        return r;
    }
    ParseResult r = parseDocument(bytes, keepGoodEntries, cut);
    // The path is put in front here because parseDocument sees only bytes. A `damage` text does
    // not get it.
    if (!r.ok()) r.error = path + ": " + r.error;
    return r;
}

} // namespace

ParseResult parse(const std::string& xml) {
    return parseDocument(xml, false);
}

ParseResult parseKeepingGoodEntries(const std::string& xml) {
    return parseDocument(xml, true);
}

ParseResult readFile(const std::string& path) {
    return readDocument(path, false);
}

ParseResult readFileKeepingGoodEntries(const std::string& path) {
    return readDocument(path, true);
}

std::string write(const Value& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    // The root may be of any type, and parse() accepts any single value under <plist>.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool writeFile(const std::string& path, const Value& root, std::string* error) {
    // The whole text is built in memory before the file is touched.
    return writeFileAtomic(path, write(root), error);
}

} // namespace moth::plist
