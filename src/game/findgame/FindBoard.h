// What the word-find HUD asks of the board beneath it; the play layer answers. The HUD reaches
// the board of the running word-find scene through here, never through the play layer's class.
#pragma once

#include <functional>
#include <memory>

namespace moth {
class Scene;
}

class FindBoard {
public:
    virtual ~FindBoard() = default;

    // The board of the word-find scene last built; null once it is gone.
    static FindBoard* current() { return current_; }
    // Builds a fresh word-find scene (Retry); set by the scene itself.
    static std::function<std::unique_ptr<moth::Scene>()>& sceneMaker() {
        static std::function<std::unique_ptr<moth::Scene>()> make;
        return make;
    }

    virtual void countDown() = 0;
    virtual void addTeacherSprite(bool in) = 0;
    virtual void setPause(bool paused) = 0;
    virtual void makeHintSprite() = 0;
    // Ends the board before the scene is left: late call-backs do nothing.
    virtual void finishGame() = 0;

protected:
    static void setCurrent(FindBoard* board) { current_ = board; }
    static void forget(FindBoard* board) {
        if (current_ == board) current_ = nullptr;
    }

private:
    static inline FindBoard* current_ = nullptr;
};
