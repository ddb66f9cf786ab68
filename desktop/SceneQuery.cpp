/*
 * Answers questions about a scene by walking it depth first and testing each visible node.
 * visitNode is the single traversal; the finders, the lists and the dump are callbacks on it that
 * read a node's text, frame and clipping. A finder overwrites its result at each match instead of
 * stopping, so it ends with the one drawn last. tapTarget can then turn that node into the menu
 * item around it.
 */
#include "desktop/SceneQuery.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "desktop/ScriptCommand.h"
#include "engine/EditableLabel.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace desk {
namespace {

// A hidden node returns before its children are looked at, which hides the whole subtree.
// Ancestors of the starting root are not checked.
void visitNode(eng::Node* node, int depth, const std::function<void(eng::Node*, int)>& fn) {
  if (!node->isVisible()) return;
  const auto& children = node->getChildren();
  // Counts only the leading children with negative z, so it relies on the list being sorted by z.
  // With z values -2, -1, 0, 3 it stops at 2, and the node itself is visited between the second
  // and third child.
  size_t firstAbove = 0;
  while (firstAbove < children.size() && children[firstAbove]->getZOrder() < 0) ++firstAbove;
  // Copy: a callback must not change the tree, but be safe if it does.
  const std::vector<eng::Node*> list(children.begin(), children.end());
  for (size_t i = 0; i < firstAbove; ++i) visitNode(list[i], depth + 1, fn);
  fn(node, depth);
  for (size_t i = firstAbove; i < list.size(); ++i) visitNode(list[i], depth + 1, fn);
}

// The search starts at the node itself, so a menu item is its own answer, and the nearest one
// wins.
eng::MenuItem* enclosingItem(eng::Node* node) {
  for (eng::Node* n = node; n; n = n->getParent())
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) return item;
  return nullptr;
}

std::string number(float v) {
  char buf[32];
  // %g keeps six significant digits and drops trailing zeros: 12.50 prints as 12.5 and 480 as 480.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

void visitVisible(eng::Node* root, const std::function<void(eng::Node*, int)>& fn) {
  if (root) visitNode(root, 0, fn);
}

std::optional<std::string> shownText(const eng::Node* node) {
  // An empty label still gives a set optional holding "", so nullopt means only that the node is
  // not a label.
  if (const auto* label = dynamic_cast<const eng::Label*>(node)) return label->getDisplayedString();
  return std::nullopt;
}

std::string shownFrame(const eng::Node* node) {
  if (const auto* sprite = dynamic_cast<const eng::Sprite*>(node)) return sprite->getFrameName();
  if (const auto* item = dynamic_cast<const eng::ImageMenuItem*>(node)) {
    // The image that is showing: disabled, pressed, else normal.
    for (const eng::Node* image : {item->getDisabledImage(), item->getSelectedImage(), item->getNormalImage()}) {
      // A missing or hidden image is passed over, and so is a visible one that is not a sprite;
      // the next state is then tried.
      if (image && image->isVisible())
        if (const auto* sprite = dynamic_cast<const eng::Sprite*>(image)) return sprite->getFrameName();
    }
  }
  return {};
}

eng::Vec2 centreInWorld(const eng::Node* node) {
  const eng::Size s = node->getContentSize();
  // Half the size is a point in the node's own space, (50, 20) for a 100 by 40 node, which the
  // node's transform then carries to the world.
  return node->toWorldSpace({s.width / 2, s.height / 2});
}

bool isInsideClip(const eng::Node* node) { return node->isInsideClippingAncestors(centreInWorld(node)); }

// The box is aligned to the axes, so for a rotated node it is larger than the node itself.
eng::Rect boxInWorld(const eng::Node* node) {
  const eng::Size s = node->getContentSize();
  return node->nodeToWorldTransform().boundingBox(eng::Rect(0, 0, s.width, s.height));
}

eng::Node* tapTarget(eng::Node* node) {
  eng::MenuItem* item = enclosingItem(node);
  return item ? item : node;
}

eng::Node* topmostWithText(eng::Node* root, const std::string& text) {
  eng::Node* found = nullptr;
  visitVisible(root, [&](eng::Node* n, int) {
    const auto shown = shownText(n);
    if (shown && *shown == text && isInsideClip(n)) found = n;
  });
  return found;
}

eng::Node* topmostWithFrame(eng::Node* root, const std::string& frame) {
  eng::Node* found = nullptr;
  // shownFrame gives "" for a node without a frame, so an empty name would match all of those.
  if (frame.empty()) return nullptr;
  visitVisible(root, [&](eng::Node* n, int) {
    if (shownFrame(n) == frame && isInsideClip(n)) found = n;
  });
  return found;
}

std::vector<eng::EditableLabel*> visibleTextFields(eng::Node* root) {
  std::vector<eng::EditableLabel*> out;
  visitVisible(root, [&](eng::Node* n, int) {
    if (auto* field = dynamic_cast<eng::EditableLabel*>(n); field && isInsideClip(field)) out.push_back(field);
  });
  return out;
}

std::vector<std::string> visibleTexts(eng::Node* root) {
  std::vector<std::string> out;
  visitVisible(root, [&](eng::Node* n, int) {
    if (auto shown = shownText(n); shown && isInsideClip(n)) out.push_back(std::move(*shown));
  });
  return out;
}

std::string kindOf(const eng::Node* node) {
  // Dereferencing a polymorphic node makes typeid report the derived class. `node` must not be
  // null, or typeid throws.
  const char* mangled = typeid(*node).name();
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer must release it with free. If
  // demangling fails, the mangled name is used.
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    &std::free);
  std::string name = (status == 0 && plain) ? plain.get() : mangled;
  if (name.rfind("eng::", 0) == 0) name.erase(0, 5);
  return name;
}

std::vector<std::string> dumpTree(eng::Node* root) {
  std::vector<std::string> out;
  visitVisible(root, [&](eng::Node* n, int depth) {
    const eng::Vec2 p = n->getPosition();
    const eng::Size s = n->getContentSize();
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += kindOf(n);
    line += " tag=" + std::to_string(n->getTag());
    line += " pos=(" + number(p.x) + "," + number(p.y) + ")";
    line += " size=(" + number(s.width) + "," + number(s.height) + ")";
    if (const std::string frame = shownFrame(n); !frame.empty()) line += " frame=" + frame;
    if (const auto text = shownText(n)) line += " text=\"" + escapeText(*text) + "\"";
    // A clipped node is marked but still listed, so a dump can show why a finder passed it over.
    if (!isInsideClip(n)) line += " clipped";
    out.push_back(std::move(line));
  });
  return out;
}

}  // namespace desk
