// Menus and their items: selection follows the finger, release activates; a hidden item or
// menu takes no touch.
#include "engine/widgets/Menu.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneQuery.h"
#include "engine/core/Touch.h"

namespace moth {

// --- MenuItem -----------------------------------------------------------------------------

MenuItem::MenuItem(Callback cb) : callback_(std::move(cb)) {
    // Positions name the item's centre; the menu's align methods rely on this when they add half a
    // width or height.
    setAnchorPoint({0.5f, 0.5f});
}

// Does nothing when disabled or without a callback. The toggle's override ends by calling this.
void MenuItem::activate() {
    if (enabled_ && callback_) callback_(this);
}

// --- MenuItemSprite -----------------------------------------------------------------------

MenuItemSprite::MenuItemSprite(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed,
                               Callback cb)
    : MenuItem(std::move(cb)), normal_(nullptr), pressed_(nullptr) {
    // A missing normal picture becomes an empty sprite, so normal_ is never null and the methods
    // below use it unchecked. pressed_ may stay null and is tested each time.
    if (!normal) normal = std::make_unique<Sprite>();
    Size s = normal->contentSize();
    // The normal picture alone sets the item's size; a larger pressed picture does not change it.
    setContentSize(s);
    // The pictures fill the item: centred on it, as the item's own anchor is.
    normal->setPosition(s.width / 2.f, s.height / 2.f);
    // The child list owns the sprite from here on; normal_ is only a pointer into it.
    normal_ = addChild(std::move(normal));
    if (pressed) {
        pressed->setPosition(s.width / 2.f, s.height / 2.f);
        pressed->setVisible(false);
        pressed_ = addChild(std::move(pressed));
    }
}

std::unique_ptr<MenuItemSprite> MenuItemSprite::create(const std::string& normalFrame,
                                                       const std::string& pressedFrame,
                                                       Callback cb) {
    return std::make_unique<MenuItemSprite>(Sprite::createWithFrame(normalFrame),
                                            Sprite::createWithFrame(pressedFrame), std::move(cb));
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Without a pressed picture the normal one stays up, or the item would vanish under the
    // finger.
    if (pressed_) {
        normal_->setVisible(false);
        pressed_->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    // Sets both pictures outright instead of swapping them, so a call without an earlier
    // selected() changes nothing.
    normal_->setVisible(true);
    if (pressed_) pressed_->setVisible(false);
}

std::string MenuItemSprite::normalName() const {
    return normal_->displayName();
}

void MenuItem::appendDumpFields(std::string& json) const {
    // Written only when focused. The leading comma means the caller must already have a field in
    // the open object.
    if (focused_) json += ",\"focused\":true";
}

void MenuItemSprite::appendDumpFields(std::string& json) const {
    const Sprite* shown = (selected_ && pressed_) ? pressed_ : normal_;
    json += ",\"frame\":";
    appendJsonString(json, shown->displayName());
    MenuItem::appendDumpFields(json);
}

MenuItemImage::MenuItemImage(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed,
                             Callback cb)
    : MenuItemSprite(std::move(normal), std::move(pressed), std::move(cb)) {}

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& pressedFile, Callback cb) {
    return std::make_unique<MenuItemImage>(Sprite::createWithImage(normalFile),
                                           Sprite::createWithImage(pressedFile), std::move(cb));
}

// --- MenuItemToggle -----------------------------------------------------------------------

MenuItemToggle::MenuItemToggle(std::vector<std::unique_ptr<MenuItem>> states, Callback cb)
    : MenuItem(std::move(cb)) {
    // Null states are dropped and indices count those kept: from {A, null, B}, index 1 is B.
    for (auto& s : states)
        if (s) states_.push_back(addChild(std::move(s)));
    setSelectedIndex(0);
}

// Out-of-range indices are clamped: with three states, 7 gives 2 and -1 gives 0. The callback is
// not run.
void MenuItemToggle::setSelectedIndex(int i) {
    if (states_.empty()) return;
    index_ = std::clamp(i, 0, static_cast<int>(states_.size()) - 1);
    MenuItem* shown = states_[static_cast<std::size_t>(index_)];
    Size s = shown->contentSize();
    // The toggle takes the shown state's size, so its extent can change with each switch, and
    // every state is centred again to match.
    setContentSize(s);
    for (MenuItem* st : states_) {
        st->setVisible(st == shown);
        st->setPosition(s.width / 2.f, s.height / 2.f);
    }
}

MenuItem* MenuItemToggle::selectedItem() const {
    return states_.empty() ? nullptr : states_[static_cast<std::size_t>(index_)];
}

void MenuItemToggle::activate() {
    // Tested before the base class does so too, or a disabled toggle would still change state.
    if (!enabled_) return;
    // The state changes first, so the call-back reads the new one.
    if (!states_.empty()) {
        // The press was passed on to this state, so it is released before being hidden; otherwise
        // it would come back later still showing as pressed.
        if (MenuItem* cur = selectedItem()) cur->unselected();
        // Wraps after the last state: with three, index 2 goes to (2 + 1) % 3 = 0.
        setSelectedIndex((index_ + 1) % static_cast<int>(states_.size()));
    }
    // Runs the toggle's own callback with the toggle as sender; the states' callbacks are not
    // called.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* cur = selectedItem()) cur->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* cur = selectedItem()) cur->unselected();
}

std::string MenuItemToggle::normalName() const {
    MenuItem* cur = selectedItem();
    // Follows the shown state, so the name can differ after each tap.
    return cur ? cur->normalName() : std::string();
}

void MenuItemToggle::appendDumpFields(std::string& json) const {
    if (MenuItem* cur = selectedItem()) cur->appendDumpFields(json);
    MenuItem::appendDumpFields(json);
}

// --- Menu ---------------------------------------------------------------------------------

Menu::Menu(std::vector<std::unique_ptr<MenuItem>> items) {
    Size win = contentSize();
    setPosition(win.width / 2.f, win.height / 2.f);
    setTouchEnabled(true);
    for (auto& it : items)
        if (it) addItem(std::move(it));
}

MenuItem* Menu::addItem(std::unique_ptr<MenuItem> item, int z, int tag) {
    return addChild(std::move(item), z, tag);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    // Children that are not menu items are left out, so they take no space when items are aligned.
    for (Node* c : children())
        if (auto* it = dynamic_cast<MenuItem*>(c)) out.push_back(it);
    return out;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<MenuItem*> list = items();
    // Starts one padding short because the loop adds one per item, while n items have n - 1 gaps.
    // Two items 100 wide with padding 20 give -20 + 120 + 120 = 220, so x starts at -110 and the
    // centres fall at -60 and 60.
    float width = -padding;
    for (MenuItem* it : list) width += it->contentSize().width * it->scaleX() + padding;
    float x = -width / 2.f;
    for (MenuItem* it : list) {
        float w = it->contentSize().width * it->scaleX();
        it->setPosition(x + w / 2.f, 0.f);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<MenuItem*> list = items();
    float height = -padding;
    for (MenuItem* it : list) height += it->contentSize().height * it->scaleY() + padding;
    // y grows upwards, so the first item goes on top. Two items 40 high with padding 10 total 90:
    // y starts at 45 and the centres are 25 and -25.
    float y = height / 2.f;
    for (MenuItem* it : list) {
        float h = it->contentSize().height * it->scaleY();
        it->setPosition(0.f, y - h / 2.f);
        y -= h + padding;
    }
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // Item rects are in the menu's space, so the point is brought there first.
    Vec2 local = convertToNodeSpace(world);
    const std::vector<Node*>& kids = children();
    // Front to back: the last drawn is hit first.
    for (std::size_t i = kids.size(); i-- > 0;) {
        // Hidden and disabled items are passed over, so an item behind one can still be hit.
        auto* it = dynamic_cast<MenuItem*>(kids[i]);
        if (it && it->isVisible() && it->isEnabled() && it->rect().containsPoint(local)) return it;
    }
    return nullptr;
}

bool Menu::holds(const MenuItem* item) const {
    // Compared as addresses only: the item may already be gone.
    const std::vector<Node*>& kids = children();
    // Call this before dereferencing a remembered item; null gives false.
    return item && std::find(kids.begin(), kids.end(), item) != kids.end();
}

bool Menu::claimsTouchAt(Vec2 world) {
    return enabled_ && isVisibleInTree() && itemAt(world) != nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
    if (!claimsTouchAt(t.location)) return false;
    // Not null here: claimsTouchAt has just found an item at the same point.
    MenuItem* it = itemAt(t.location);
    selected_ = it;
    it->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& t) {
    MenuItem* it = itemAt(t.location);
    // Moving within one item, or staying off them all, sends no repeated calls.
    if (it == selected_) return;
    if (holds(selected_)) selected_->unselected();
    // Becomes null when the finger leaves the items; sliding back onto one selects it again.
    selected_ = it;
    if (it) it->selected();
}

void Menu::onTouchEnded(const Touch& t) {
    (void)t;
    MenuItem* it = selected_;
    // Cleared before the callback runs, so no selection is left over whatever the callback does to
    // the menu.
    selected_ = nullptr;
    // A release off the items, or after the item was removed, activates nothing.
    if (!holds(it)) return;
    it->unselected();
    // Kept last: the callback may change the scene, and no member is read after it.
    it->activate();
}

void Menu::onTouchCancelled(const Touch& t) {
    (void)t;
    // Releases the pressed look without activating.
    if (holds(selected_)) selected_->unselected();
    selected_ = nullptr;
}

} // namespace moth
