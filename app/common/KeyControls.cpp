// Keys, pad buttons and held touches turned into actions and taps on the game's buttons.
#include "KeyControls.h"

#include "engine/backends/sdl/TapPath.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"

using moth::InputAction;
using moth::Key;

namespace {

bool isDirection(Key k) {
    return k == Key::Left || k == Key::Right || k == Key::Down;
}

bool isBackOrPause(InputAction a) {
    return a == InputAction::Back || a == InputAction::Pause;
}

} // namespace

KeyControls::KeyControls(moth::Director& director, moth::TapPath& taps)
    : director_(director), taps_(taps), focus_(director) {
    director_.setOverlay([this](moth::RenderQueue& q) { focus_.drawMark(q); });
}

KeyControls::~KeyControls() {
    director_.setOverlay({});
}

InputAction KeyControls::actionOf(Key key) {
    switch (key) {
    case Key::Left:
        return InputAction::Left;
    case Key::Right:
        return InputAction::Right;
    case Key::Up:
        return InputAction::Up;
    case Key::Down:
        return InputAction::Down;
    case Key::Accept:
        return InputAction::Confirm;
    case Key::Pause:
        return InputAction::Pause;
    case Key::PageUp:
        return InputAction::PageUp;
    case Key::PageDown:
        return InputAction::PageDown;
    case Key::Back:
    case Key::NextButton:
    case Key::PreviousButton:
        break; // the buttons' own walk is the host's, never a scene's action
    }
    return InputAction::Back;
}

bool KeyControls::pressButtonFor(InputAction action) {
    moth::Scene* scene = director_.runningScene();
    if (!scene) return false;
    // Back and Pause share one list: on a dialog either answers it, in play either pauses.
    for (const moth::ActionButton& b : director_.actionButtons()) {
        const bool fits = b.action == action || (isBackOrPause(action) && isBackOrPause(b.action));
        if (fits && taps_.pressFrame(b.frame)) return true;
    }
    return false;
}

bool KeyControls::directionButtonsShown() const {
    moth::Scene* scene = director_.runningScene();
    if (!scene) return false;
    for (const moth::ActionButton& b : director_.actionButtons()) {
        const bool direction = b.action == InputAction::Left || b.action == InputAction::Right ||
                               b.action == InputAction::Down;
        if (direction && !moth::findTouchableMenuItems(scene, b.frame).empty()) return true;
    }
    return false;
}

void KeyControls::keyDown(Key key, double now) {
    keys_[int(key)] = {};
    director_.setKeysInUse(true);
    if (key == Key::NextButton || key == Key::PreviousButton) {
        // Reaches the buttons of a screen whose arrows move something of its own (the
        // word-find's cursor), and walks any screen's buttons in reading order.
        focus_.cycle(key == Key::NextButton ? 1 : -1);
        return;
    }
    moth::Vec2 focusedAt;
    if (key == Key::Accept && focus_.focusedCentre(focusedAt)) {
        // A shown focus is what Enter presses, before the screen's own use of it.
        taps_.tap(focusedAt);
        return;
    }
    const InputAction action = actionOf(key);
    if (director_.dispatchAction(action)) {
        focus_.hide();
        if (isDirection(key) || key == Key::Up) keys_[int(key)] = {true, true, now};
        return;
    }
    if (isBackOrPause(action)) {
        pressButtonFor(action);
        return;
    }
    if (isDirection(key) && pressButtonFor(action)) {
        focus_.hide();
        keys_[int(key)] = {true, false, now};
        return;
    }
    navigate(key);
}

void KeyControls::keyUp(Key key) {
    keys_[int(key)].held = false;
}

void KeyControls::navigate(Key key) {
    // While the player digs, the arrows belong to the direction buttons alone.
    if (directionButtonsShown()) return;
    switch (key) {
    case Key::Left:
    case Key::Right:
        if (!focus_.move(key)) focus_.turnPage(key == Key::Left ? -1 : 1);
        break;
    case Key::Up:
    case Key::Down:
        focus_.move(key);
        break;
    case Key::PageUp:
        focus_.turnPage(-1);
        break;
    case Key::PageDown:
        focus_.turnPage(1);
        break;
    case Key::Accept: {
        moth::Vec2 centre;
        if (focus_.focusedCentre(centre))
            taps_.tap(centre);
        else
            focus_.move(Key::Down); // the first Enter shows where the focus is
        break;
    }
    case Key::Pause:
    case Key::Back:
    case Key::NextButton:
    case Key::PreviousButton:
        break;
    }
}

Key KeyControls::directionAt(moth::Vec2 point, bool& found) const {
    found = false;
    moth::Scene* scene = director_.runningScene();
    if (!scene) return Key::Down;
    for (const moth::ActionButton& b : director_.actionButtons()) {
        Key d;
        if (b.action == InputAction::Left)
            d = Key::Left;
        else if (b.action == InputAction::Right)
            d = Key::Right;
        else if (b.action == InputAction::Down)
            d = Key::Down;
        else
            continue;
        for (moth::MenuItem* item : moth::findTouchableMenuItems(scene, b.frame)) {
            const moth::Size s = item->contentSize();
            const moth::Rect r = moth::transformRect(item->nodeToWorldTransform(),
                                                     moth::Rect(0.f, 0.f, s.width, s.height));
            if (r.containsPoint(point)) {
                found = true;
                return d;
            }
        }
    }
    return Key::Down;
}

bool KeyControls::touch(moth::TouchPhase phase, moth::Vec2 point, double now) {
    using P = moth::TouchPhase;
    switch (phase) {
    case P::Began: {
        focus_.hide(); // the mouse or finger takes over from the focus
        director_.setKeysInUse(false);
        bool found = false;
        touchKey_ = directionAt(point, found);
        touchTracking_ = found;
        touchRepeating_ = false;
        touchSince_ = now;
        touchPoint_ = point;
        return true;
    }
    case P::Moved:
        if (touchRepeating_) return false;
        if (touchTracking_) {
            bool found = false;
            const Key k = directionAt(point, found);
            if (!found || k != touchKey_) touchTracking_ = false; // slid off: an ordinary touch
        }
        return true;
    case P::Ended:
    case P::Cancelled: {
        const bool taken = touchRepeating_;
        touchTracking_ = touchRepeating_ = false;
        return !taken;
    }
    }
    return true;
}

void KeyControls::afterStep(double now) {
    focus_.follow();
    if (touchTracking_ && !touchRepeating_ && now - touchSince_ >= kHoldDelay) {
        // Released for the finger now, which presses the button as a release would; from
        // here on it repeats like a held key.
        director_.queueTouch(moth::TouchPhase::Ended, touchPoint_);
        touchRepeating_ = true;
        return;
    }
    if (!taps_.idle()) return;
    if (touchRepeating_) {
        pressButtonFor(actionOf(touchKey_));
        return;
    }
    for (Key d : {Key::Left, Key::Right, Key::Down, Key::Up}) {
        const Hold& h = keys_[int(d)];
        if (h.held && now - h.since >= kHoldDelay) {
            if (h.byScreen) {
                // A screen's own answer repeats at the hold pace, once per repeat period.
                director_.dispatchAction(actionOf(d));
                keys_[int(d)].since = now - kHoldDelay + kRepeatPeriod;
            } else {
                pressButtonFor(actionOf(d));
            }
            return;
        }
    }
}
