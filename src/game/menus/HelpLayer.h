// The instructions: five full-screen pages, each tap on a page shows the next; a tap on the
// last returns to the title. A blinking "Touch" prompt invites the tap ("Press Enter" once keys
// are in use). From keys: Confirm or Right turns the page, Back or Pause leaves for the title.
#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace moth {
class MenuItem;
}

class HelpLayer : public moth::Layer {
public:
    static constexpr int kPromptTag = 10;
    static constexpr int kPageCount = 5;
    static constexpr int kKeysTag = 11; // the keys' line, once a key was used

    static std::unique_ptr<moth::Scene> scene();

    HelpLayer();
    std::string className() const override { return "HelpLayer"; }

    void help1Tapped(moth::MenuItem* sender);
    void help2Tapped(moth::MenuItem* sender);
    void help3Tapped(moth::MenuItem* sender);
    void help4Tapped(moth::MenuItem* sender);
    void helpFinTapped(moth::MenuItem* sender);

    // The picture of page 0 .. 4: the tall-screen twin when the design is 568 points high.
    static const char* pageFile(int page, float designHeight);
    bool onAction(moth::InputAction action) override;

private:
    void addPrompt();
    void addKeysLine();
    // Page n on top of the earlier ones; its tap calls the handler of page n + 1.
    void addPage(int page);
    void showPage(int page);
    void leave();
    int page_ = 0;         // the page on top
    bool leaving_ = false; // on the way to the title: keys do nothing more
};
