// The languages the user's system asks for, best first: the browser's navigator.languages,
// or the desktop's locale (LC_ALL, else LC_MESSAGES, else LANG, as POSIX ranks them).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> hostLanguages();
// The desktop's rule on given values (null for an unset variable); a set but empty variable
// counts as unset.
std::vector<std::string> localeLanguages(const char* lcAll, const char* lcMessages,
                                         const char* lang);
