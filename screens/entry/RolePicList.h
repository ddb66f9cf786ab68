#pragma once
// The portrait grid inside the picker: 68 portraits, three to a row, each
// tagged with its portrait number.
#include "engine/Layer.h"
#include "widgets/MyMenu.h"

class RolePicList : public eng::Layer {
 public:
  static constexpr int kColumns = 3;
  static constexpr float kColumnStep = 180;
  static constexpr float kRowStep = 160;
  static constexpr float kLeft = 36;
  static constexpr float kTop = 712;
  static constexpr float kWidth = 522;

  ENG_CREATE_FUNC(RolePicList)
  RolePicList() { Clear(); }
  void Clear();
  bool init() override;
  void onExit() override;

  void InitPic();
  // Hands the tag of the pressed portrait to the role-creation screen.
  void onPic(eng::Ref* sender);

  MyMenu* GetMenu() const { return m_pMenu; }
  float GetHeight() const { return m_fHeight; }
  // Where portrait i (0-based) has its lower-left corner.
  static eng::Vec2 PicPosition(int i);
  static int RowCount(int count);

 private:
  MyMenu* m_pMenu;
  float m_fHeight;
};
