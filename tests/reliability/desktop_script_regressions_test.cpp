// Script lines the fuzzer found: each was read without complaint but could not be written back
// as a line that reads the same, or was not read at all.
#include <gtest/gtest.h>

#include "Script.h"

TEST(FuzzRegressions, ScriptLinesReadBackAsWritten) {
    const struct {
        const char* name;
        const char* text;
        const char* error; // empty: the script is accepted
        std::size_t events;
    } cases[] = {
        // A double past the float range became an infinite point, written as "inf".
        {"point past the float range", "1 tap 1e39 10\n", "line 1: tap: '1e39 10' lie outside", 0},
        {"negative point past the float range", "1 down 5 -3.5e38\n", "line 1: down:", 0},
        // A line of blanks the word splitter skips was taken for an event with no words.
        {"vertical tab and form feed only", "\v\f\n1 quit\n", "", 1},
        // A huge time overflowed the line buffer and cut the event word off; such a time is
        // now refused, as it would keep the game running for ever ("1e300 quit").
        {"time of 62 digits", "9.51e62 dump shot.json\n", "line 1: '9.51e62' is past", 0},
        {"time past a day", "86400.5 quit\n", "line 1: '86400.5' is past", 0},
        {"the latest time", "86400 quit\n", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedScript parsed = parseScript(c.text);
        if (*c.error)
            EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
        else
            EXPECT_EQ(parsed.error, "");
        ASSERT_EQ(parsed.events.size(), c.events);
        for (const ScriptEvent& e : parsed.events) {
            ParsedScript back = parseScript(formatScriptEvent(e));
            ASSERT_TRUE(back.error.empty()) << back.error;
            ASSERT_EQ(back.events.size(), 1u);
            EXPECT_EQ(back.events[0].kind, e.kind);
            EXPECT_EQ(back.events[0].arg, e.arg);
        }
    }
}
