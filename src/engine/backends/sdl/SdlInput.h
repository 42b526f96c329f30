// Turns SDL's events into what the game understands: one touch in design points (from the
// mouse or the first finger, exact-fit stretch), presses of the on-screen buttons (arrow
// keys, P/Escape, a game controller's d-pad and Start), background and foreground (focus
// loss or minimising, and back), fullscreen toggles (F11, Alt+Enter) and quit.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/backends/sdl/ButtonKey.h"
#include "engine/base/Types.h"

namespace moth {

struct InputEvent {
    enum class Kind { Down, Move, Up, Button, Background, Foreground, ToggleFullscreen, Quit };
    Kind kind = Kind::Quit;
    Vec2 point;                      // Down, Move, Up: design points
    ButtonKey key = ButtonKey::Left; // Button
};

class SdlInput {
public:
    explicit SdlInput(Size design = {320.f, 480.f}) : design_(design) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in event coordinates; kept up to date from resize events.
    void setWindowSize(int w, int h);
    // Appends to `out` what the event means to the game (often nothing).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

    bool inBackground() const { return background_; }
    // Window coordinates to design points.
    Vec2 toDesign(float wx, float wy) const;

private:
    void touch(InputEvent::Kind kind, Vec2 p, std::vector<InputEvent>& out);
    void press(ButtonKey key, std::vector<InputEvent>& out);
    void updateBackground(std::vector<InputEvent>& out);

    Size design_;
    int winW_ = 640, winH_ = 960;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool focused_ = true, minimized_ = false, appBackground_ = false;
    bool background_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

} // namespace moth
