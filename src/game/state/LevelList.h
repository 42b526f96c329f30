// The level lists (per-level numbers of the play modes and story stages), parsed once and
// shared by everything that reads them: board set-up, fall times and stage goals read one
// tree, and no run parses a list mid-play.
#pragma once

#include <memory>
#include <string>

#include "engine/resources/Plist.h"

class LevelList {
public:
    // Why a list could not be had; each reader words its own warning from it.
    enum class Fault { None, NotFound, CannotRead, NotPlist, NotDict };
    struct Failure {
        Fault fault = Fault::None;
        std::string path;  // where the list was found, empty when it was not
        std::string error; // the parser's reason, for NotPlist
    };

    // The list's root dictionary, kept while its file stays the same. Null when the list is
    // missing or unreadable, `failure` (if given) then saying why.
    static std::shared_ptr<const moth::plist::Value> load(const std::string& file,
                                                          Failure* failure = nullptr);
};
