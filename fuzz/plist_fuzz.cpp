// Fuzzes the XML plist reader: any bytes are read or refused, and what is read writes out to
// text that reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "engine/resources/Plist.h"

using moth::plist::Value;

namespace {

// Every lenient reader on every node: none may trap on any value.
void touch(const Value& v, int depth) {
    (void)v.asInt(-1);
    (void)v.asReal(-1.0);
    (void)v.asBool(true);
    (void)v.asString("?");
    (void)v.find("key");
    if (depth > 64) return;
    for (const auto& item : v.array()) touch(item, depth + 1);
    for (const auto& [key, item] : v.dict()) touch(item, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    moth::plist::ParseResult first = moth::plist::parse(text);
    if (!first.ok()) return 0;
    touch(first.value, 0);
    // Text rather than trees are compared: a NaN real is not equal to itself.
    const std::string written = moth::plist::write(first.value);
    moth::plist::ParseResult again = moth::plist::parse(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(moth::plist::write(again.value) == written);
    return 0;
}
