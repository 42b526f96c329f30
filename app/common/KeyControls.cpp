// Keys, pad buttons and held touches turned into taps on the game's buttons.
#include "KeyControls.h"

#include "engine/backends/sdl/TapPath.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"

using moth::Key;

namespace {

constexpr Key kDirections[] = {Key::Left, Key::Right, Key::Down};

bool isDirection(Key k) {
    return k == Key::Left || k == Key::Right || k == Key::Down;
}

} // namespace

KeyControls::KeyControls(moth::Director& director, moth::TapPath& taps)
    : director_(director), taps_(taps), focus_(director) {
    director_.setOverlay([this](moth::RenderQueue& q) { focus_.drawMark(q); });
}

KeyControls::~KeyControls() {
    director_.setOverlay({});
}

const char* KeyControls::directionFrame(Key key) {
    switch (key) {
    case Key::Left:
        return "btnLeft_OFF";
    case Key::Right:
        return "btnRight_OFF";
    case Key::Down:
        return "btnDown_OFF";
    default:
        return "";
    }
}

const std::array<const char*, 8>& KeyControls::pauseFrames() {
    static const std::array<const char*, 8> frames = {
        "btnNo_OFF",       // a Yes/No board: No
        "findbtnNo_OFF",   // the word-find quit dialog: No, back to the game
        "findhelp00",      // the word-find help board: closes it
        "btnBack_OFF",     // the pause dialog: resume (the shop: back to the stages)
        "btnReturn_OFF",   // the arcade mode select: back to the title
        "findbtnHome_OFF", // word-find play: its pause
        "btnPause_OFF",    // play: pause
        "btnHome_OFF",     // the stage select: back to the title
    };
    return frames;
}

void KeyControls::keyDown(Key key, double now) {
    keys_[int(key)] = {};
    if (key == Key::Pause) {
        pressPause();
        return;
    }
    if (isDirection(key) && taps_.pressFrame(directionFrame(key))) {
        focus_.hide();
        keys_[int(key)] = {true, now};
        return;
    }
    navigate(key);
}

void KeyControls::keyUp(Key key) {
    keys_[int(key)].held = false;
}

void KeyControls::pressPause() {
    for (const char* frame : pauseFrames())
        if (taps_.pressFrame(frame)) return;
}

void KeyControls::navigate(Key key) {
    // While the player digs, the arrows belong to the direction buttons alone.
    for (Key d : kDirections) {
        moth::Scene* scene = director_.runningScene();
        if (scene && !moth::findTouchableMenuItems(scene, directionFrame(d)).empty()) return;
    }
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
        break;
    }
}

Key KeyControls::directionAt(moth::Vec2 point, bool& found) const {
    found = false;
    moth::Scene* scene = director_.runningScene();
    if (!scene) return Key::Down;
    for (Key d : kDirections) {
        for (moth::MenuItem* item : moth::findTouchableMenuItems(scene, directionFrame(d))) {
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
    if (touchTracking_ && !touchRepeating_ && now - touchSince_ >= kHoldDelay) {
        // Released for the finger now, which presses the button as a release would; from
        // here on it repeats like a held key.
        director_.queueTouch(moth::TouchPhase::Ended, touchPoint_);
        touchRepeating_ = true;
        return;
    }
    if (!taps_.idle()) return;
    if (touchRepeating_) {
        taps_.pressFrame(directionFrame(touchKey_));
        return;
    }
    for (Key d : kDirections) {
        const Hold& h = keys_[int(d)];
        if (h.held && now - h.since >= kHoldDelay) {
            taps_.pressFrame(directionFrame(d));
            return;
        }
    }
}
