#pragma once
// The server-selection overlay over the landing screen: the last-used
// server and a scrolling two-column list of every server. It is modal: it
// claims every touch, hands presses to the list's menu itself, and lets a
// press that turns into a drag scroll the list instead of choosing.
#include "engine/Layer.h"
#include "widgets/ListScrollView.h"
#include "widgets/TapOrDrag.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class ServerListLayer;

class ServerSelLayer : public eng::ColorLayer, public ScrollViewDelegate {
 public:
  static constexpr float kListHeight = 400;
  static constexpr float kListBottom = 124;

  ENG_CREATE_FUNC(ServerSelLayer)
  ServerSelLayer() { Clear(); }
  void Clear();
  bool init() override;
  void onEnter() override;
  void onEntranceFinished() override;
  void onExit() override;

  // The last-used server's button.
  void onOldSel(eng::Ref* sender);

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onTouchCancelled(eng::Touch* touch) override;

  void scrollViewDidScroll(ListScrollView*) override {}
  void scrollViewDidZoom(ListScrollView*) override {}

  eng::Sprite* m_pPanel;
  eng::Menu* m_pOldMenu;
  ServerListLayer* m_pServerListLayer;
  ListScrollView* m_pScrollView;
  TapOrDrag m_TapOrDrag;

 private:
  void BuildOldServer();
  void BuildList();
};
