// Taps as a finger makes them, for everything that is not a finger: keys, a game controller
// and scripts. A tap is a touch-down now and its touch-up one step later, so menus see the
// same press and release as from a real touch.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace moth {

class Director;

class TapPath {
public:
    explicit TapPath(Director& director) : director_(director) {}

    // Queues a touch-down at a design point; its touch-up follows after the next step.
    void tap(Vec2 point);
    // Call after every step: releases the taps that went down before it.
    void afterStep();

    // The centre (design points) of the visible, touchable menu items of the running scene
    // whose normal frame or image is `name`, in draw order.
    std::vector<Vec2> findFrame(const std::string& name) const;
    // Taps the one such item; returns how many there were (a tap only when exactly one).
    std::size_t tapFrame(const std::string& name);
    // Presses the frontmost such button, if any is shown.
    bool pressFrame(const std::string& name);
    // No tap of ours is still down (its touch-up has gone to the director).
    bool idle() const { return pendingUps_.empty(); }

private:
    Director& director_;
    std::vector<Vec2> pendingUps_;
    std::vector<Vec2> releasing_;
};

} // namespace moth
