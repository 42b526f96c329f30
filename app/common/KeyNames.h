// The words scripts and recordings use for keys: left, right, up, down, enter, pause, pageup,
// pagedown, back.
#pragma once

#include <string>

#include "engine/core/Key.h"

const char* keyWord(moth::Key key);
bool keyFromWord(const std::string& word, moth::Key& key);
// "left, right, ..." for messages.
std::string keyWordList();
