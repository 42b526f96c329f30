// The title screen's menu: story, arcade, word-find, help, sharing and the sound switch. The
// title scene holds this layer and, above it, the arcade mode select (TitleHUD) and the
// word-find mode select (FindModeHUD).
#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace moth {
class MenuItem;
class Sprite;
} // namespace moth

class TitleHUD;

class TitleLayer : public moth::Layer {
public:
    // Tag of the title lettering on this layer.
    static constexpr int kTitleStringTag = 1;
    // Tag of the notice shown when the saves cannot be written.
    static constexpr int kSaveNoticeTag = 2;
    // Tag of the menu holding the language switch.
    static constexpr int kLanguageTag = 3;

    static std::unique_ptr<moth::Scene> scene();
    // The layers of the title scene last built; null once that scene is gone.
    static TitleLayer* sharedScene() { return sharedScene_; }
    static TitleHUD* sharedHUD();
    // The title picture with its ground at the bottom, the sky above it on a taller screen;
    // the mode selects over the title show it too.
    static void addBackground(moth::Node& parent, int z);

    TitleLayer();
    ~TitleLayer() override;
    std::string className() const override { return "TitleLayer"; }
    void onEnterTransitionDidFinish() override;

    void startTapped(moth::MenuItem* sender);
    void arcadeTapped(moth::MenuItem* sender);
    void miniGameTapped(moth::MenuItem* sender);
    void helpTapped(moth::MenuItem* sender);
    void myAppsTapped(moth::MenuItem* sender);
    void twitterTapped(moth::MenuItem* sender);
    void facebookTapped(moth::MenuItem* sender);
    void lineTapped(moth::MenuItem* sender);
    void soundTapped(moth::MenuItem* sender);
    // Switches between English and Japanese and shows the title again in the other.
    void languageTapped(moth::MenuItem* sender);
    void optionsTapped(moth::MenuItem* sender);
    // Only where the host has a window to close (the desktop).
    void quitTapped(moth::MenuItem* sender);

    // The pulsing title lettering, added once the entry transition has finished.
    moth::Sprite* titleString() const { return titleString_; }

private:
    // "Progress is not being saved: <why>" at the foot of the screen, when saving fails.
    void addSaveNotice();

    static inline TitleLayer* sharedScene_ = nullptr;
    moth::Sprite* titleString_ = nullptr;
};
