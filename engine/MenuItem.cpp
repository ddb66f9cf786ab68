/*
 * Implements pressable items and a variant that swaps images with its state. A press saves the
 * z-order, raises the item and zooms it from its base scale; the release undoes this from the
 * saved values, and activation runs a shared hook and then the item's own callback. The image
 * variant passes each state change to the base first, then picks the visible child from the
 * resulting flags.
 */
#include "engine/MenuItem.h"

#include <climits>

#include "engine/Sprite.h"

namespace eng {
namespace {
// In front of every sibling a game gives a z-order.
constexpr int kPressedZ = INT_MAX / 2;
}  // namespace

MenuItem* MenuItem::create(MenuCallback callback) {
  auto* item = new MenuItem();
  item->initWithCallback(std::move(callback));
  item->autorelease();
  return item;
}

bool MenuItem::initWithCallback(MenuCallback callback) {
  setAnchorPoint({0.5f, 0.5f});
  callback_ = std::move(callback);
  return true;
}

namespace {
std::function<void()>& anyActivate() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void MenuItem::setOnAnyActivate(std::function<void()> hook) { anyActivate() = std::move(hook); }

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // Holds a reference so the item outlives a hook or callback that removes it from its parent.
  RefPtr<MenuItem> keep(this);
  if (anyActivate()) anyActivate()();
  MenuCallback callback = callback_;  // the callback may replace itself
  callback(this);
}

void MenuItem::selected() {
  // A second press without a release must not get past here: it would save kPressedZ as the
  // resting z-order and the item would stay in front.
  if (selected_) return;
  selected_ = true;
  restingZ_ = getZOrder();
  if (Node* parent = getParent()) parent->reorderChild(this, kPressedZ);
  showScale(baseScaleX_ * kPressedScale, baseScaleY_ * kPressedScale);
}

void MenuItem::unselected() {
  if (!selected_) return;
  selected_ = false;
  showScale(baseScaleX_, baseScaleY_);
  Node* parent = getParent();
  // Restores the z-order only if it is still the pressed one, so a z-order given during the press
  // is kept.
  if (parent && getZOrder() == kPressedZ) parent->reorderChild(this, restingZ_);
}

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::hitTest(Vec2 worldPoint) const {
  if (!enabled_ || !isVisibleInTree()) return false;
  const Vec2 local = toNodeSpace(worldPoint);
  const Size size = getContentSize();
  // The rectangle starts at (0,0) whatever the anchor, because node space has its origin at the
  // content's lower-left corner.
  return Rect(0, 0, size.width, size.height).containsPoint(local) &&
         isInsideClippingAncestors(worldPoint);
}

void MenuItem::setScale(float scale) {
  baseScaleX_ = baseScaleY_ = scale;
  Node::setScale(scale);
}

void MenuItem::setScaleX(float scaleX) {
  baseScaleX_ = scaleX;
  Node::setScaleX(scaleX);
}

void MenuItem::setScaleY(float scaleY) {
  baseScaleY_ = scaleY;
  Node::setScaleY(scaleY);
}

// The base scale is also the scale shown, pressed items keeping their zoom.
void MenuItem::SetBaseScaleX(float scaleX) {
  baseScaleX_ = scaleX;
  // With scaleX 2, a pressed item shows 2.4 and returns to 2 on release; setScaleX would show 2 at
  // once, even during the press.
  Node::setScaleX(selected_ ? scaleX * kPressedScale : scaleX);
}

void MenuItem::SetBaseScaleY(float scaleY) {
  baseScaleY_ = scaleY;
  Node::setScaleY(selected_ ? scaleY * kPressedScale : scaleY);
}

void MenuItem::showScale(float sx, float sy) {
  Node::setScaleX(sx);
  Node::setScaleY(sy);
}

// --- ImageMenuItem ---

ImageMenuItem* ImageMenuItem::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
  auto* item = new ImageMenuItem();
  if (!item->initWithImages(normal, selected, disabled, std::move(callback))) {
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

ImageMenuItem* ImageMenuItem::createWithFrameNames(const std::string& normal,
                                                     const std::string& selected,
                                                     const std::string& disabled,
                                                     MenuCallback callback) {
  auto image = [](const std::string& name) -> Node* {
    return name.empty() ? nullptr : Sprite::createFromFrameName(name);
  };
  return create(image(normal), image(selected), image(disabled), std::move(callback));
}

bool ImageMenuItem::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    MenuCallback callback) {
  if (!initWithCallback(std::move(callback))) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void ImageMenuItem::replaceImage(Node*& slot, Node* image) {
  if (image == slot) return;
  // The old image is removed with cleanup, which ends its actions and schedules. A null image just
  // empties the slot.
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    addChild(image);
    // Anchor and position at zero line the image's lower-left corner up with the item's, so the
    // item's hit area covers the normal image.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
  }
  updateImages();
}

void ImageMenuItem::setNormalImage(Node* image) {
  replaceImage(normal_, image);
  // Only the normal image sets the content size; removing it makes the size zero.
  setContentSize(image ? image->getContentSize() : Size());
}

void ImageMenuItem::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void ImageMenuItem::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void ImageMenuItem::updateImages() {
  Node* shown = normal_;
  // Disabled wins over pressed: an item disabled during a press shows its disabled image, or the
  // normal one if it has none, never the selected one.
  if (!isEnabled() && disabled_)
    shown = disabled_;
  else if (isEnabled() && isSelected() && selectedImage_)
    shown = selectedImage_;
  for (Node* image : {normal_, selectedImage_, disabled_})
    if (image) image->setVisible(image == shown);
}

void ImageMenuItem::selected() {
  MenuItem::selected();
  updateImages();
}

void ImageMenuItem::unselected() {
  MenuItem::unselected();
  updateImages();
}

void ImageMenuItem::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImages();
}

}  // namespace eng
