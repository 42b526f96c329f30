// The keys of a keyboard or a game controller, by what they mean rather than where they are:
// each backend maps its physical keys and pad buttons onto these, the host decides what they do.
#pragma once

namespace moth {

enum class Key { Left, Right, Up, Down, Accept, Pause, PageUp, PageDown };
constexpr int kKeyCount = 8;

} // namespace moth
