// Fuzzes the desktop's script parser: any text is run or refused with a line number, and every
// event it reads writes out to a line that reads back as the same event.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParsedScript parsed = parseScript(text);
    if (!parsed.error.empty()) {
        FUZZ_CHECK(parsed.events.empty());
        FUZZ_CHECK(parsed.error.rfind("line ", 0) == 0);
        return 0;
    }
    for (const ScriptEvent& e : parsed.events) {
        const std::string line = formatScriptEvent(e);
        ParsedScript again = parseScript(line);
        FUZZ_CHECK(again.error.empty());
        FUZZ_CHECK(again.events.size() == 1);
        const ScriptEvent& back = again.events[0];
        FUZZ_CHECK(back.kind == e.kind);
        FUZZ_CHECK(back.point == e.point);
        FUZZ_CHECK(back.key == e.key);
        FUZZ_CHECK(back.arg == e.arg);
    }
    return 0;
}
