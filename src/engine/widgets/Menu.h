// Menus of buttons. Touch-down inside an enabled, visible item selects it (pressed frame);
// moving selects the item under the finger; touch-up activates the selected item. A hidden
// menu, or one with a hidden ancestor, takes no touch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace moth {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;
    explicit MenuItem(Callback cb = {});
    std::string className() const override { return "MenuItem"; }

    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // The rect that takes touches, in the parent's (menu's) space.
    Rect rect() const { return boundingBox(); }
    // The frame or image shown when not pressed (tap-frame in scripts finds items by it).
    virtual std::string normalName() const { return {}; }
    // Holds a keyboard focus (MenuFocus sets it); dumps say so with "focused":true.
    void setFocused(bool f) { focused_ = f; }
    bool isFocused() const { return focused_; }
    // A button the focus reaches only after the screen's main choices (sharing, say).
    void setFocusLast(bool last) { focusLast_ = last; }
    bool isFocusLast() const { return focusLast_; }
    void appendDumpFields(std::string& json) const override;

protected:
    Callback callback_;
    bool selected_ = false, enabled_ = true, focused_ = false, focusLast_ = false;
};

// A button from two pictures: normal, and pressed (shown while selected).
class MenuItemSprite : public MenuItem {
public:
    MenuItemSprite(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed, Callback cb);
    // From sheet frames ("btnLeft_OFF", "btnLeft_ON").
    static std::unique_ptr<MenuItemSprite> create(const std::string& normalFrame,
                                                  const std::string& pressedFrame, Callback cb);
    std::string className() const override { return "MenuItemSprite"; }
    void selected() override;
    void unselected() override;
    std::string normalName() const override;
    Sprite* normalSprite() const { return normal_; }
    Sprite* pressedSprite() const { return pressed_; }
    void appendDumpFields(std::string& json) const override;

private:
    Sprite* normal_;
    Sprite* pressed_;
};

// The same from image files ("btnReview_OFF.png").
class MenuItemImage : public MenuItemSprite {
public:
    static std::unique_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& pressedFile, Callback cb);
    MenuItemImage(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed, Callback cb);
    std::string className() const override { return "MenuItemImage"; }
};

// Shows one of its items; a tap switches to the next state, then calls the callback.
class MenuItemToggle : public MenuItem {
public:
    MenuItemToggle(std::vector<std::unique_ptr<MenuItem>> states, Callback cb);
    std::string className() const override { return "MenuItemToggle"; }
    void activate() override;
    void selected() override;
    void unselected() override;
    int selectedIndex() const { return index_; }
    void setSelectedIndex(int i);
    MenuItem* selectedItem() const;
    std::string normalName() const override;
    void appendDumpFields(std::string& json) const override;

private:
    std::vector<MenuItem*> states_;
    int index_ = 0;
};

class Menu : public Layer {
public:
    // Positioned at the window centre, like a layer otherwise; items are placed around the
    // menu's origin.
    explicit Menu(std::vector<std::unique_ptr<MenuItem>> items = {});
    template <class... I>
    static std::unique_ptr<Menu> create(std::unique_ptr<I>... items) {
        std::vector<std::unique_ptr<MenuItem>> v;
        (v.push_back(std::move(items)), ...);
        return std::make_unique<Menu>(std::move(v));
    }
    std::string className() const override { return "Menu"; }

    MenuItem* addItem(std::unique_ptr<MenuItem> item, int z = 0, int tag = kNoTag);
    // Items side by side (centred on the origin), `padding` points apart.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    std::vector<MenuItem*> items() const;

    bool onTouchBegan(const Touch& t) override;
    bool claimsTouchAt(Vec2 world) override;
    // The item a touch at this world point would press (null: none).
    MenuItem* itemAtPoint(Vec2 world) const { return itemAt(world); }
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;

private:
    MenuItem* itemAt(Vec2 world) const;
    bool holds(const MenuItem* item) const;
    MenuItem* selected_ = nullptr;
    bool enabled_ = true;
};

} // namespace moth
