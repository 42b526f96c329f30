// What the game may ask of the window its host gives it: fullscreen and quitting. A host that
// has neither (a phone, a browser tab, a test) gives none, and the game offers neither.
#pragma once

namespace moth {

class HostWindow {
public:
    virtual ~HostWindow() = default;
    virtual bool isFullscreen() const = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    // Ends the run at the end of this frame, as closing the window does.
    virtual void quit() = 0;
};

} // namespace moth
