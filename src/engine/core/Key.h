// The keys of a keyboard or a game controller, by what they mean rather than where they are:
// each backend maps its physical keys and pad buttons onto these, the host decides what they do.
#pragma once

namespace moth {

// Pause stops play (P, a pad's Start); Back answers No or leaves (Escape, a phone's back, B).
enum class Key { Left, Right, Up, Down, Accept, Pause, PageUp, PageDown, Back };
constexpr int kKeyCount = 9;

} // namespace moth
