#pragma once
// Menu items. An item has a base scale: setScale / setScaleX / setScaleY set
// it together with the scale. While pressed an item is shown at 1.2 x its
// base scale and in front of its siblings; released or cancelled, it goes
// back to its base scale and z-order.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

// A member function as a menu callback: bindMenu(this, &TipWnd::onOK).
template <class T, class M>
MenuCallback bindMenu(T* target, void (M::*method)(Ref*)) {
  return [target, method](Ref* sender) { (target->*method)(sender); };
}

class MenuItem : public Node {
 public:
  static constexpr float kPressedScale = 1.2f;

  static MenuItem* create(MenuCallback callback = {});
  bool init() override { return true; }
  bool initWithCallback(MenuCallback callback);

  // Calls the callback with this item as sender, when enabled.
  virtual void activate();
  // Runs before every item's callback (the press sound); empty for none.
  static void setOnAnyActivate(std::function<void()> hook);
  virtual void selected();
  virtual void unselected();
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
  // The screen's main action: where the keyboard focus starts.
  void setMainAction(bool main) { mainAction_ = main; }
  bool isMainAction() const { return mainAction_; }

  // The item's rectangle in its parent's space.
  Rect rect() const { return getBoundingBox(); }
  // A hit: visible with all ancestors, enabled, the world point inside the
  // item and inside every clipping ancestor.
  bool hitTest(Vec2 worldPoint) const;

  void setScale(float scale) override;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void SetBaseScaleX(float scaleX);
  void SetBaseScaleY(float scaleY);
  float getBaseScaleX() const { return baseScaleX_; }
  float getBaseScaleY() const { return baseScaleY_; }

 private:
  void showScale(float sx, float sy);
  MenuCallback callback_;
  bool enabled_ = true;
  bool selected_ = false;
  bool mainAction_ = false;
  float baseScaleX_ = 1, baseScaleY_ = 1;
  int restingZ_ = 0;
};

// Shows one of three images (children of the item): normal, selected
// (pressed; normal when absent), disabled (normal when absent). The item's
// content size is the normal image's.
class ImageMenuItem : public MenuItem {
 public:
  static ImageMenuItem* create(Node* normal, Node* selected, Node* disabled,
                                MenuCallback callback);
  static ImageMenuItem* create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
  }
  // Images from frame names ("" for none); a missing frame gives an empty image.
  static ImageMenuItem* createWithFrameNames(const std::string& normal,
                                              const std::string& selected,
                                              const std::string& disabled,
                                              MenuCallback callback);
  bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void replaceImage(Node*& slot, Node* image);
  void updateImages();
  Node* normal_ = nullptr;
  Node* selectedImage_ = nullptr;
  Node* disabled_ = nullptr;
};

}  // namespace eng
