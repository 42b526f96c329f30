// Looking into a running scene from outside: scripted taps, tests, dumps and the soak bot.
#pragma once

#include <string>
#include <vector>

namespace moth {

class Director;
class Node;
class MenuItem;

// Every node of the subtree, depth first in draw order (root first).
std::vector<Node*> allNodes(Node* root);
// The enabled menu items under `root` that a touch can reach: the item, its menu and every
// ancestor visible, the menu enabled; in draw order.
std::vector<MenuItem*> touchableMenuItems(Node* root);
// Those of them whose normal frame or image is `name`.
std::vector<MenuItem*> findTouchableMenuItems(Node* root, const std::string& name);
// The running scene as JSON: {"time": seconds, "paused": bool, "scene": NODE}, NODE as
// {"class","tag","z","x","y","worldX","worldY","scaleX","scaleY","visible","opacity",
//  ...appendDumpFields..., "children":[...]}.
std::string dumpSceneJson(Director& director);
// One node and its subtree in the same form.
void appendNodeJson(std::string& out, const Node& node);

// JSON pieces for appendDumpFields: a quoted, escaped string; a number (no NaN, no "-0").
void appendJsonString(std::string& out, const std::string& s);
void appendJsonNumber(std::string& out, double v);

} // namespace moth
