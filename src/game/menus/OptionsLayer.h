// The options: a board over whatever screen opened it (the title, a pause dialog) with one row
// per setting, each showing its value and stepping to the next when pressed, and beneath them
// the controls. A setting is one row of rows(); Back (or the Back key) closes the board and
// the screen beneath carries on where it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace moth {
class BitmapLabel;
class MenuItem;
} // namespace moth

class OptionsLayer : public moth::Layer {
public:
    struct Row {
        std::string caption;
        // The value as shown ("High", "On").
        std::function<std::string()> value;
        // A press: the next value, saved at once.
        std::function<void()> step;
        // Unset: always shown; else only where it says so (fullscreen needs a window).
        std::function<bool()> shown;
    };
    static constexpr int kRowTag = 100; // row i's value button: kRowTag + i
    static constexpr float kRowHeight = 44.f;

    // The settings, in the order shown.
    static std::vector<Row> rows();
    // The keys and what they do, one line each.
    static std::vector<std::string> controls();

    // Opens the board over `screen` (at the top of its drawing order) and returns it;
    // `closed` is called once it has gone.
    static OptionsLayer* open(moth::Node* screen, std::function<void()> closed = {});

    explicit OptionsLayer(std::function<void()> closed);
    std::string className() const override { return "OptionsLayer"; }
    bool onAction(moth::InputAction action) override;

    void rowTapped(std::size_t row);
    void backTapped(moth::MenuItem* sender);

private:
    std::vector<Row> rows_;
    std::vector<moth::BitmapLabel*> values_;
    std::function<void()> closed_;
    bool closing_ = false;
};
