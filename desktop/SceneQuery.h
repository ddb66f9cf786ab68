#pragma once
// Read-only questions about what the running scene shows, for automation.
// "Visible" means the node and all its ancestors are visible; nodes are
// visited in drawing order (negative z before the parent, then by z and
// arrival), so the last match is the topmost. A node whose centre lies
// outside a clipping ancestor (a list row scrolled out of its window) is
// not shown: the finders, the texts and the fields leave it out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
class EditableLabel;
}

namespace desk {

// Calls `fn(node, depth)` for every visible node under `root` (root
// included, depth 0) in drawing order.
void visitVisible(eng::Node* root, const std::function<void(eng::Node*, int)>& fn);

// The text a label shows (a masked field shows its mask, never the input).
std::optional<std::string> shownText(const eng::Node* node);
// The frame name a sprite or a sprite menu item shows; empty for none.
std::string shownFrame(const eng::Node* node);

// The centre of a node's content, in design points.
eng::Vec2 centreInWorld(const eng::Node* node);
// False when the node's centre lies outside one of its clipping ancestors.
bool isInsideClip(const eng::Node* node);
// The node's content rectangle in design points (its bounding box).
eng::Rect boxInWorld(const eng::Node* node);

// Where a tap on a node should land: the centre of its menu item when it is
// a caption or image of one, else its own centre.
eng::Node* tapTarget(eng::Node* node);

// Null when nothing matches.
eng::Node* topmostWithText(eng::Node* root, const std::string& text);
eng::Node* topmostWithFrame(eng::Node* root, const std::string& frame);
std::vector<eng::EditableLabel*> visibleTextFields(eng::Node* root);
std::vector<std::string> visibleTexts(eng::Node* root);

// One line per visible node, indented two spaces a level: kind, tag,
// position, size, frame name, text (escaped to one line), and "clipped" for
// a node outside its clipping ancestors.
std::vector<std::string> dumpTree(eng::Node* root);
// The class name without the engine's namespace.
std::string kindOf(const eng::Node* node);

}  // namespace desk
