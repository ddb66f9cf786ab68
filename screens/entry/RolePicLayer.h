#pragma once
// The modal portrait picker of role creation: a dark veil, a panel and the
// portrait grid in a scroll view. It closes only through a choice
// (RegRoleScene::SetPic), and while open no touch reaches the screen below.
#include "engine/Layer.h"
#include "widgets/ListScrollView.h"

class RolePicList;

class RolePicLayer : public eng::ColorLayer, public ScrollViewDelegate {
 public:
  // After the scroll view (0), before nothing but its own grid menu, which
  // registers later at the same number and so is asked first.
  static constexpr int kTouchPriority = 1;
  static constexpr float kViewWidth = 522;
  static constexpr float kViewHeight = 722;

  ENG_CREATE_FUNC(RolePicLayer)
  RolePicLayer() { Clear(); }
  void Clear();
  bool init() override;
  void onExit() override;

  // Claims every touch the grid did not take.
  bool onTouchBegan(eng::Touch* touch) override;

  RolePicList* GetList() const { return m_pList; }
  ListScrollView* GetScrollView() const { return m_pScrollView; }

 private:
  RolePicList* m_pList;
  ListScrollView* m_pScrollView;
};
