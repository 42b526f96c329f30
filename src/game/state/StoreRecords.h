// The records a game keeps in the store, each with its kind, first-start value and range, and
// the one pass at start-up that fills in what is missing and brings what is there into range.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/Store.h"

struct RecordRule {
    const char* key;
    moth::Store::Kind kind;
    double firstStart; // written when the key is absent (if `atFirstStart`)
    double low, high;  // the range every loaded value is brought into
    bool atFirstStart = true;
};

class StoreRecords {
public:
    // Writes the first-start value of every absent key (only those: a store holding records
    // is never treated as new), then checks every present one: a value of the wrong kind is
    // converted, a NaN falls back to the first-start value, and anything outside its range is
    // clamped into it. Each fix is said once on stderr. Flushes once when anything changed.
    static void settle(moth::Store& store, const std::vector<RecordRule>& rules);
};
