#pragma once
// The map: every area with the players shown in it, in a scrolling list;
// the area the role is in is marked and cannot be chosen. Choosing another
// asks for confirmation (tip type 1), which sends the travel; too little
// stamina is told instead (tip type 3, back to the main screen). Presses on
// the list follow the tap-or-drag rule: a drag scrolls and chooses nothing.
#include <array>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "widgets/ListScrollView.h"
#include "widgets/MyMenu.h"
#include "widgets/TapOrDrag.h"

class MapScene;

// One area's button: its item (tag = map id) and its label.
struct SMapBtn {
  SMapBtn() { Clear(); }
  void Clear() {
    m_pItem = nullptr;
    m_pLabel = nullptr;
  }
  void Init(int x, int y, int tag, const char* text);
  void onMap(eng::Ref* sender);

  eng::ImageMenuItem* m_pItem;
  eng::Label* m_pLabel;
};

class MapList : public eng::Layer {
 public:
  static constexpr int kMaxBtn = 30;
  static constexpr int kRowHeight = 108;
  // 24 points under the top of the view, as the first row lay in a view
  // 30 points taller.
  static constexpr int kFirstRowY = 652;
  // The current area's row ends up this high in the window.
  static constexpr int kCurrentRowY = 395;

  ENG_CREATE_FUNC(MapList)
  MapList() { Clear(); }
  void Clear();
  void onExit() override;

  // Builds one button per area and scrolls `owner` to the current one.
  void InitMap(MapScene* owner);
  // The y of area `mapID`'s row inside the list.
  static int RowY(int mapID) { return kFirstRowY - kRowHeight * mapID; }

  MyMenu* m_pMenu;
  int m_nHeight;
  std::array<SMapBtn, kMaxBtn> m_MapBtn;
};

class MapScene : public eng::ColorLayer, public ScrollViewDelegate {
 public:
  static constexpr float kViewBottom = 90;
  // The view ends where the title banner begins (y 850), so no row scrolls
  // over or under the banner.
  static constexpr float kViewHeight = 760;

  ENG_CREATE_FUNC(MapScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  MapScene() { Clear(); }
  ~MapScene() override;
  void Clear();
  bool init() override;
  void onEnter() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  // Scrolls the list there at once, held inside its bounds.
  void SetScrollContentOffset(eng::Vec2 offset);
  void onBack(eng::Ref* sender);

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onTouchCancelled(eng::Touch* touch) override;
  void scrollViewDidScroll(ListScrollView*) override {}
  void scrollViewDidZoom(ListScrollView*) override {}

  MapList* m_pMapList;
  ListScrollView* m_pScrollView;
  eng::Menu* m_pMenu;
  TapOrDrag m_TapOrDrag;
};
