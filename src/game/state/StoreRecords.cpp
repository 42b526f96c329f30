// First-start values and the range check of loaded records: a damaged save must not show
// "-2147483647" lives or "nan" coins, nor reset every record because one key went bad.
#include "state/StoreRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/Util.h"

namespace {

// Brings stored records into the kind and range their rules ask for: an absent key gets its
// first-start value if the rule has one, a bad value is mended on its own with a warning, and a
// good one is left untouched. settle walks the rules once, put writes by the rule's kind, and one
// flush at the end covers whatever was written.
const char* kindName(moth::Store::Kind kind) {
    switch (kind) {
    case moth::Store::Kind::Bool:
        return "a bool";
    case moth::Store::Kind::Int:
        return "an integer";
    default:
        return "a real";
    }
}

// Seventeen significant digits tell any two doubles apart, so a value just outside its range does
// not print as the limit itself.
std::string shown(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void put(moth::Store& store, const RecordRule& rule, double v) {
    switch (rule.kind) {
    case moth::Store::Kind::Bool:
        store.setBool(rule.key, v != 0.0);
        break;
    case moth::Store::Kind::Int:
        store.setInt(rule.key, static_cast<int>(v));
        break;
    case moth::Store::Kind::Double:
        store.setDouble(rule.key, v);
        break;
    }
}

} // namespace

void StoreRecords::settle(moth::Store& store, const std::vector<RecordRule>& rules) {
    bool changed = false;
    for (const RecordRule& rule : rules) {
        const std::optional<moth::Store::Kind> kind = store.kindOf(rule.key);
        if (!kind) {
            if (!rule.atFirstStart) continue;
            put(store, rule, rule.firstStart);
            changed = true;
            continue;
        }
        const bool wantBool = rule.kind == moth::Store::Kind::Bool;
        const bool isBool = *kind == moth::Store::Kind::Bool;
        double v = store.getDouble(rule.key);
        std::string fix;
        if (wantBool != isBool) {
            // Ints and reals stand in for each other; a bool for a number (or back) does not.
            fix = std::string("holds ") + kindName(*kind) + ", not " + kindName(rule.kind);
        }
        // NaN has to be caught first: it compares false with both limits, so the range test below
        // would let it through.
        if (std::isnan(v)) {
            fix = "= nan is not a number";
            v = rule.firstStart;
        } else if (v < rule.low || v > rule.high) {
            fix = "= " + shown(v) + " is out of range " + shown(rule.low) + ".." + shown(rule.high);
            v = std::clamp(v, rule.low, rule.high);
        } else if (rule.kind == moth::Store::Kind::Int && v != std::trunc(v)) {
            fix = "= " + shown(v) + " is not a whole number";
            v = std::trunc(v);
        }
        // With limits 0 and 1, a number under a bool key is already clamped here: 7 became 1 and
        // reads as true, and 0.5 also becomes 1.
        if (wantBool && !isBool) v = v != 0.0 ? 1.0 : 0.0;
        if (fix.empty()) continue;
        warnOnce("store: " + std::string(rule.key) + " " + fix + "; read as " +
                 (wantBool ? (v != 0.0 ? "true" : "false") : shown(v)));
        put(store, rule, v);
        changed = true;
    }
    if (changed) store.flush();
}
