// SDL events to touches, button presses and app state changes.
#include "engine/backends/sdl/SdlInput.h"

namespace moth {

SdlInput::~SdlInput() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::setWindowSize(int w, int h) {
    if (w > 0 && h > 0) {
        winW_ = w;
        winH_ = h;
    }
}

Vec2 SdlInput::toDesign(float wx, float wy) const {
    // Exact fit: the design area is stretched over the whole window, y upwards.
    return {wx * design_.width / float(winW_), (float(winH_) - wy) * design_.height / float(winH_)};
}

void SdlInput::touch(InputEvent::Kind kind, Vec2 p, std::vector<InputEvent>& out) {
    InputEvent e;
    e.kind = kind;
    e.point = p;
    out.push_back(e);
}

void SdlInput::press(ButtonKey key, std::vector<InputEvent>& out) {
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.key = key;
    out.push_back(e);
}

void SdlInput::updateBackground(std::vector<InputEvent>& out) {
    const bool bg = minimized_ || !focused_ || appBackground_;
    if (bg == background_) return;
    background_ = bg;
    InputEvent e;
    e.kind = bg ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
    out.push_back(e);
}

void SdlInput::translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    switch (ev.type) {
    case SDL_QUIT:
        out.push_back({K::Quit, {}, ButtonKey::Left});
        break;

    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (mouseDown_ || fingerDown_) break;
        mouseDown_ = true;
        touch(K::Down, toDesign(float(ev.button.x), float(ev.button.y)), out);
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(K::Move, toDesign(float(ev.motion.x), float(ev.motion.y)), out);
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (!mouseDown_) break;
        mouseDown_ = false;
        touch(K::Up, toDesign(float(ev.button.x), float(ev.button.y)), out);
        break;

    // Fingers come in normalised window coordinates; only the first one is followed.
    case SDL_FINGERDOWN:
        if (mouseDown_ || fingerDown_) break;
        fingerDown_ = true;
        finger_ = ev.tfinger.fingerId;
        touch(K::Down, toDesign(ev.tfinger.x * float(winW_), ev.tfinger.y * float(winH_)), out);
        break;
    case SDL_FINGERMOTION:
        if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
        touch(K::Move, toDesign(ev.tfinger.x * float(winW_), ev.tfinger.y * float(winH_)), out);
        break;
    case SDL_FINGERUP:
        if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        touch(K::Up, toDesign(ev.tfinger.x * float(winW_), ev.tfinger.y * float(winH_)), out);
        break;

    case SDL_KEYDOWN: {
        if (ev.key.repeat) break; // a held key is one press, like a finger held on a button
        const SDL_Keycode k = ev.key.keysym.sym;
        if (k == SDLK_LEFT)
            press(ButtonKey::Left, out);
        else if (k == SDLK_RIGHT)
            press(ButtonKey::Right, out);
        else if (k == SDLK_DOWN)
            press(ButtonKey::Down, out);
        else if (k == SDLK_p || k == SDLK_ESCAPE || k == SDLK_AC_BACK)
            press(ButtonKey::Pause, out);
        else if (k == SDLK_F11)
            out.push_back({K::ToggleFullscreen, {}, ButtonKey::Left});
        else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT))
            out.push_back({K::ToggleFullscreen, {}, ButtonKey::Left});
        break;
    }

    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_IsGameController(ev.cdevice.which)) {
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (!controllers_.emplace(id, c).second) SDL_GameControllerClose(c);
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = controllers_.find(ev.cdevice.which);
        if (it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            press(ButtonKey::Left, out);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            press(ButtonKey::Right, out);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            press(ButtonKey::Down, out);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            press(ButtonKey::Pause, out);
            break;
        default:
            break;
        }
        break;

    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(ev.window.data1, ev.window.data2);
            break;
#ifndef __EMSCRIPTEN__
        // In a browser the page's visibility is the background, told by the page itself: a
        // tab that merely lost the keyboard focus is still on screen and still playing.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
#endif
        default:
            break;
        }
        updateBackground(out);
        break;
    // Mobile platforms tell the app directly.
    case SDL_APP_WILLENTERBACKGROUND:
        appBackground_ = true;
        updateBackground(out);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        appBackground_ = false;
        updateBackground(out);
        break;
    default:
        break;
    }
}

} // namespace moth
