// A focus for walking a scene's buttons without a touch: arrow keys or a d-pad move it to the
// nearest reachable button that way, the host presses the focused one, and a mark drawn over
// the scene (never into its art) shows where it is. It knows menus and paged views only.
#pragma once

#include "engine/base/Types.h"
#include "engine/core/Key.h"

#include <vector>

namespace moth {

class Director;
class MenuItem;
class RenderQueue;
class Scene;

class MenuFocus {
public:
    explicit MenuFocus(Director& director) : director_(director) {}

    // Moves the focus the way of a direction key (Left, Right, Up, Down). With no focus shown
    // it comes in from the opposite edge of the screen. False when nothing lies that way.
    bool move(Key direction);
    // Moves the focus to the next (`delta` 1) or previous (-1) button in reading order, round
    // from the last to the first. With no focus shown it comes to the first (or the last).
    bool cycle(int delta);
    // Turns the running scene's paged view by `delta` pages; false when there is none or it
    // is at its end. The focus is hidden until the next move (its button slid away).
    bool turnPage(int delta);
    // The focused button while it can still be touched; null otherwise.
    MenuItem* focused() const;
    // Its centre in design points; false when there is no focus.
    bool focusedCentre(Vec2& centre) const;
    void hide() {
        focusOn(nullptr);
        before_.clear();
    }
    // Call once a step: a focused button that a dialog covers hands the focus to the dialog's
    // first button, and the focus goes back to it when the dialog closes.
    void follow();
    // The mark around the focused button; call from the director's overlay.
    void drawMark(RenderQueue& queue) const;

private:
    // Moves the focus (and the item's focused flag, while the old item still exists).
    void focusOn(MenuItem* item);
    bool stillInScene(MenuItem* item) const;

    Director& director_;
    MenuItem* focused_ = nullptr;
    Scene* scene_ = nullptr; // where focused_ lives; another scene drops it
    bool shown_ = false;
    // The buttons dialogs covered, the latest last: where the focus returns.
    std::vector<MenuItem*> before_;
};

} // namespace moth
