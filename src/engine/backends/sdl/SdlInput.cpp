// SDL events to touches, keys and app state changes.
#include "engine/backends/sdl/SdlInput.h"

#include <optional>

#include "engine/core/ViewFit.h"

namespace moth {

namespace {

// Turns each SDL event into zero or more InputEvents appended to the caller's vector. translate()
// is the way in: pointer events pass through the view fit to design points, keyboard and pad
// buttons become the same Key values and share the hold counts in held_, and window and app events
// set flags that updateBackground() folds into one background state. One pointer at a time, mouse
// or finger, owns the touch from its Down to its Up.
std::optional<Key> keyOf(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (k.mod & KMOD_ALT) return std::nullopt; // Alt+Enter is the fullscreen toggle
        return Key::Accept;
    case SDLK_SPACE:
        return Key::Accept;
    case SDLK_p:
        return Key::Pause;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_TAB:
        return (k.mod & KMOD_SHIFT) ? Key::PreviousButton : Key::NextButton;
    default:
        return std::nullopt;
    }
}

// Gives the same Key values as the keyboard, so d-pad left and the left arrow count as two holders
// of one Key.
std::optional<Key> padKeyOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
    case SDL_CONTROLLER_BUTTON_A:
        return Key::Accept;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::Pause;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Key::PageUp;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Key::PageDown;
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::NextButton;
    default:
        return std::nullopt;
    }
}

} // namespace

// controllers_ owns the handles opened in translate(); those not yet removed are closed here.
SdlInput::~SdlInput() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::setWindowSize(int w, int h) {
    // A zero or negative size is dropped and the last good one kept, since the fit and the finger
    // scaling both work from winW_ and winH_.
    if (w > 0 && h > 0) {
        winW_ = w;
        winH_ = h;
    }
}

// The fit is built anew on each call, so a new window or design size counts from the next event
// on.
bool SdlInput::toDesign(float wx, float wy, Vec2& design) const {
    return ViewFit(Size(float(winW_), float(winH_)), design_).toDesign({wx, wy}, design);
}

// Unlike toDesign() this cannot refuse a point, so a touch that was accepted gets its Up wherever
// the pointer ends.
Vec2 SdlInput::clamped(float wx, float wy) const {
    return ViewFit(Size(float(winW_), float(winH_)), design_).toDesignClamped({wx, wy});
}

void SdlInput::touch(InputEvent::Kind kind, Vec2 p, std::vector<InputEvent>& out) {
    InputEvent e;
    e.kind = kind;
    e.point = p;
    out.push_back(e);
}

// Only the first holder's press and the last one's release are told. With the left arrow and d-pad
// left both pressed, the count goes 0, 1, 2 with one KeyDown; the releases take it to 1, silently,
// then to 0 with the KeyUp.
void SdlInput::keyChange(Key key, bool down, std::vector<InputEvent>& out) {
    int& n = held_[int(key)];
    if (down) {
        if (n++ > 0) return;
    } else {
        if (n == 0) return; // went down before the window had the keyboard
        if (--n > 0) return;
    }
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    out.push_back(e);
}

void SdlInput::releaseAllKeys(std::vector<InputEvent>& out) {
    // A window that loses the keyboard hears no key-ups: nothing stays held behind its back.
    for (int k = 0; k < kKeyCount; ++k) {
        if (held_[k] == 0) continue;
        // However many holders there were, a count of 1 makes keyChange() reach zero at once and
        // send a single KeyUp. Real key-ups that still come later find zero and are ignored.
        held_[k] = 1;
        keyChange(Key(k), false, out);
    }
}

void SdlInput::updateBackground(std::vector<InputEvent>& out) {
    // Any one of the three is enough for background; the foreground returns only when all have
    // cleared.
    const bool bg = minimized_ || !focused_ || appBackground_;
    // Minimising can bring a focus loss as well; only the first of them changes the state and
    // sends an event.
    if (bg == background_) return;
    background_ = bg;
    // The KeyUps go out ahead of the Background event.
    if (bg) releaseAllKeys(out);
    InputEvent e;
    e.kind = bg ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
    out.push_back(e);
}

void SdlInput::pointerDown(float wx, float wy, std::vector<InputEvent>& out) {
    Vec2 p;
    if (!toDesign(wx, wy, p)) return; // the bars take no touch
    touch(InputEvent::Kind::Down, p, out);
}

void SdlInput::translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    switch (ev.type) {
    case SDL_QUIT:
        // Point and key carry nothing for this kind; Key::Left only fills the field.
        out.push_back({K::Quit, {}, Key::Left});
        break;

    // A touch that began in the view follows the pointer into the bars, held at the edge.
    case SDL_MOUSEBUTTONDOWN: {
        // SDL can also report a finger as a mouse, marked with this id; the finger cases below
        // handle it, so the copy is dropped.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (mouseDown_ || fingerDown_) break;
        const std::size_t before = out.size();
        pointerDown(float(ev.button.x), float(ev.button.y), out);
        // pointerDown() returns nothing, so growth of `out` tells that the press was accepted. One
        // on the bars leaves this false, and its moves and release are then ignored.
        mouseDown_ = out.size() > before;
        break;
    }
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(K::Move, clamped(float(ev.motion.x), float(ev.motion.y)), out);
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (!mouseDown_) break;
        mouseDown_ = false;
        touch(K::Up, clamped(float(ev.button.x), float(ev.button.y)), out);
        break;

    // Fingers come in normalised window coordinates; only the first one is followed.
    case SDL_FINGERDOWN: {
        if (mouseDown_ || fingerDown_) break;
        const std::size_t before = out.size();
        // Scaled to window coordinates first: x = 0.5 in a window 640 wide gives 320.
        pointerDown(ev.tfinger.x * float(winW_), ev.tfinger.y * float(winH_), out);
        if (out.size() == before) break;
        fingerDown_ = true;
        finger_ = ev.tfinger.fingerId;
        break;
    }
    case SDL_FINGERMOTION:
        if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
        touch(K::Move, clamped(ev.tfinger.x * float(winW_), ev.tfinger.y * float(winH_)), out);
        break;
    case SDL_FINGERUP:
        // Another finger still down does not take over when this one lifts; a new finger-down
        // event is needed.
        if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        touch(K::Up, clamped(ev.tfinger.x * float(winW_), ev.tfinger.y * float(winH_)), out);
        break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        if (down && ev.key.repeat) break; // holding is the host's to pace, not the OS's
        const SDL_Keycode k = ev.key.keysym.sym;
        // Leaves before keyChange(), so Alt+Enter never counts as holding Accept. If Alt is let go
        // first, Enter's release does map to Accept, but with no other holder it finds a zero
        // count and sends nothing.
        if (down && (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) &&
                                       (ev.key.keysym.mod & KMOD_ALT)))) {
            out.push_back({K::ToggleFullscreen, {}, Key::Left});
            break;
        }
        if (down && k == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL)) {
            out.push_back({K::QuitAsked, {}, Key::Left});
            break;
        }
        if (const std::optional<Key> key = keyOf(ev.key.keysym)) keyChange(*key, down, out);
        break;
    }

    case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, while removal gives the instance id;
        // hence the map is keyed by the id asked for below.
        if (SDL_IsGameController(ev.cdevice.which)) {
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // A controller announced twice is already in the map; closing gives back the extra
                // open, and the first handle stays.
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
    case SDL_CONTROLLERBUTTONUP:
        if (const std::optional<Key> key = padKeyOf(ev.cbutton.button))
            keyChange(*key, ev.type == SDL_CONTROLLERBUTTONDOWN, out);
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
        // A minimised window may come back straight to maximised, so either event clears the flag.
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
#endif
        default:
            break;
        }
        // Runs after every window event, even those that touched no flag; an unchanged state sends
        // nothing.
        updateBackground(out);
        break;
    // Mobile platforms tell the app directly.
    case SDL_APP_WILLENTERBACKGROUND:
        // Kept apart from the window's flags, so neither source can end a background the other
        // still holds.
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
