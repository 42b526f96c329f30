// Walking and dumping the scene tree for scripts, tests and the soak bot.
#include "engine/core/SceneQuery.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"

namespace moth {

namespace {

// A node goes in before its children, so a parent always precedes its whole subtree. The recursion
// goes as deep as the tree.
void collect(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (Node* c : n->children()) collect(c, out);
}

} // namespace

std::vector<Node*> allNodes(Node* root) {
    std::vector<Node*> out;
    if (root) collect(root, out);
    return out;
}

namespace {

bool touchableMenu(const Node* n) {
    const auto* menu = dynamic_cast<const Menu*>(n);
    return menu && menu->isEnabled() && menu->isTouchEnabled();
}

// Called on every key press and scripted tap, over trees of hundreds of sprites: a hidden
// subtree is skipped whole (nothing in it is visible in the tree), and only a node with
// children is asked whether it is a menu.
void collectItems(Node* n, bool inMenu, std::vector<MenuItem*>& out) {
    if (!n->isVisible()) return;
    // Only direct children of a touchable menu count. The flag is worked out afresh for each
    // node's children, so an item wrapped in a plain node inside a menu is not collected.
    if (inMenu) {
        auto* item = dynamic_cast<MenuItem*>(n);
        if (item && item->isEnabled() && item->isRunning()) out.push_back(item);
    }
    if (n->children().empty()) return;
    const bool menu = touchableMenu(n);
    for (Node* c : n->children()) collectItems(c, menu, out);
}

} // namespace

std::vector<MenuItem*> touchableMenuItems(Node* root) {
    std::vector<MenuItem*> out;
    // The walk checks each node's own visible flag, so the ancestors of root are checked once
    // here. Passing on whether the parent is a touchable menu lets a root that is itself an item
    // be found; a null parent fails the cast and counts as no menu.
    if (root && root->isVisibleInTree()) collectItems(root, touchableMenu(root->parent()), out);
    return out;
}

std::vector<MenuItem*> findTouchableMenuItems(Node* root, const std::string& name) {
    std::vector<MenuItem*> out;
    for (MenuItem* item : touchableMenuItems(root))
        if (item->normalName() == name) out.push_back(item);
    return out;
}

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (char ch : s) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test
        // below. As unsigned they pass through unchanged, which keeps UTF-8 text intact.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendJsonNumber(std::string& out, double v) {
    // JSON has no form for NaN or infinity, so both are written as 0.
    if (!std::isfinite(v)) v = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    // Trim to the shortest form: 160.0000 -> 160, 0.5000 -> 0.5.
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.00001 prints as -0.0000 and is trimmed to -0.
    if (s == "-0") s = "0";
    out += s;
}

void appendNodeJson(std::string& out, const Node& node) {
    out += "{\"class\":";
    appendJsonString(out, node.className());
    out += ",\"tag\":" + std::to_string(node.tag());
    out += ",\"z\":" + std::to_string(node.zOrder());
    out += ",\"x\":";
    appendJsonNumber(out, node.positionX());
    out += ",\"y\":";
    appendJsonNumber(out, node.positionY());
    Size s = node.contentSize();
    // x and y above are the node's own position; worldX and worldY are the middle of its content
    // rectangle after the world transform.
    Rect world = transformRect(node.nodeToWorldTransform(), Rect(0, 0, s.width, s.height));
    out += ",\"worldX\":";
    appendJsonNumber(out, world.midX());
    out += ",\"worldY\":";
    appendJsonNumber(out, world.midY());
    out += ",\"scaleX\":";
    appendJsonNumber(out, node.scaleX());
    out += ",\"scaleY\":";
    appendJsonNumber(out, node.scaleY());
    out += node.isVisible() ? ",\"visible\":true" : ",\"visible\":false";
    out += ",\"opacity\":" + std::to_string(node.opacity());
    // The fields added here must start with a comma and end without one, since fields stand before
    // them and ",\"children\"" follows.
    node.appendDumpFields(out);
    out += ",\"children\":[";
    bool first = true;
    for (const Node* c : node.children()) {
        if (!first) out += ',';
        first = false;
        appendNodeJson(out, *c);
    }
    out += "]}";
}

std::string dumpSceneJson(Director& director) {
    std::string out = "{\"time\":";
    char buf[64];
    // Six decimals, where appendJsonNumber keeps four: one step of 1/60 shows as 0.016667, not
    // 0.0167.
    std::snprintf(buf, sizeof buf, "%.6f", director.totalTime());
    out += buf;
    out += director.isPaused() ? ",\"paused\":true" : ",\"paused\":false";
    out += ",\"scene\":";
    if (Scene* s = director.runningScene())
        appendNodeJson(out, *s);
    else
        out += "null";
    out += "}";
    return out;
}

} // namespace moth
