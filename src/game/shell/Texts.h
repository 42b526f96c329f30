// Every text the game shows, in the language it speaks (rows in TextTable.inc).
#pragma once

#include <string>

#include "shell/Language.h"
#include "shell/TextTable.h"

class Texts {
public:
    static const char* get(Txt id);
    static const char* in(Txt id, Lang lang);
    // The text with its "%s" replaced by `value`.
    static std::string format(Txt id, const std::string& value);
};
