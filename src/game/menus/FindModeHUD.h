// The word-find mode select: a layer over the title menu, hidden until the mini-game button
// shows it. Two pages, the modes and the categories of mode 4, each choice with the best to
// beat; a choice sets up the word-find settings and starts the game.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace moth {
class BitmapLabel;
class MenuItem;
class Menu;
} // namespace moth

struct FindGameChoice;

class FindModeHUD : public moth::Layer {
public:
    // Tags of the menus of the two pages and of their headings.
    static constexpr int kModesTag = 20;
    static constexpr int kCategoriesTag = 21;
    static constexpr int kModesHeadingTag = 22;
    static constexpr int kCategoriesHeadingTag = 23;

    // The mode select of the title scene last built; null once that scene is gone.
    static FindModeHUD* shared() { return shared_; }

    FindModeHUD();
    ~FindModeHUD() override;
    std::string className() const override { return "FindModeHUD"; }

    // Shows the layer on its modes page with the records read afresh.
    void show();
    bool isShowingCategories() const { return showingCategories_; }
    // The best shown under a choice's button; null for a button with none.
    moth::BitmapLabel* bestLabel(const char* button) const;

    void choiceTapped(const FindGameChoice& choice);
    void categoriesTapped(moth::MenuItem* sender);
    void returnTapped(moth::MenuItem* sender);
    void reviewTapped(moth::MenuItem* sender);

private:
    struct Best {
        const FindGameChoice* row;
        moth::BitmapLabel* label;
    };
    void showPage(bool categories);
    void refreshBests();
    void addBest(const FindGameChoice& row, float x, float y, int page);

    static inline FindModeHUD* shared_ = nullptr;
    moth::Menu* modes_ = nullptr;
    moth::Menu* categories_ = nullptr;
    std::vector<Best> bests_;
    std::vector<moth::BitmapLabel*> pageLabels_[2];
    bool showingCategories_ = false;
};
