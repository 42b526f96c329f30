// Turns SDL's events into plain input: one touch in design points (from the mouse or the first
// finger, through the shape-keeping fit, nothing from the bars), keys going down and up (arrow
// keys, Enter/Space, P/Escape, PageUp/PageDown and a game controller's d-pad, A, Start and
// shoulders; SDL's own key repeats dropped), background and foreground (focus loss or
// minimising, and back), fullscreen toggles (F11, Alt+Enter), quit, and Ctrl+Q's ask to quit.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Key.h"

namespace moth {

struct InputEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        KeyDown,
        KeyUp,
        Background,
        Foreground,
        ToggleFullscreen,
        Quit,
        // Ctrl+Q: the player asks to quit; the game may first pause a run instead.
        QuitAsked
    };
    Kind kind = Kind::Quit;
    Vec2 point;          // Down, Move, Up: design points
    Key key = Key::Left; // KeyDown, KeyUp
};

class SdlInput {
public:
    explicit SdlInput(Size design = {320.f, 480.f}) : design_(design) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in event coordinates; kept up to date from resize events.
    void setWindowSize(int w, int h);
    // The design size of the screen shown (its height follows the window's shape).
    void setDesignSize(Size design) { design_ = design; }
    // Appends to `out` what the event means to the game (often nothing).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

    bool inBackground() const { return background_; }
    // Window coordinates to design points; false in the bars beside or above the view.
    bool toDesign(float wx, float wy, Vec2& design) const;
    bool isHeld(Key key) const { return held_[int(key)] > 0; }

private:
    void touch(InputEvent::Kind kind, Vec2 p, std::vector<InputEvent>& out);
    void keyChange(Key key, bool down, std::vector<InputEvent>& out);
    void releaseAllKeys(std::vector<InputEvent>& out);
    void updateBackground(std::vector<InputEvent>& out);
    void pointerDown(float wx, float wy, std::vector<InputEvent>& out);
    Vec2 clamped(float wx, float wy) const;

    Size design_;
    int winW_ = 640, winH_ = 960;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool focused_ = true, minimized_ = false, appBackground_ = false;
    bool background_ = false;
    // How many physical keys and pad buttons hold each key down: a key goes up with the last.
    std::array<int, kKeyCount> held_{};
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

} // namespace moth
