// The on-screen buttons that keys, a game controller and scripts press, named by the normal
// frame the button shows.
#pragma once

#include <string>

namespace moth {

enum class ButtonKey { Left, Down, Right, Pause };

// "btnLeft_OFF", "btnDown_OFF", "btnRight_OFF", "btnPause_OFF".
const char* buttonFrameName(ButtonKey key);
// "left", "down", "right", "pause": the words of scripts and records.
const char* buttonKeyWord(ButtonKey key);
bool buttonKeyFromWord(const std::string& word, ButtonKey& key);

} // namespace moth
