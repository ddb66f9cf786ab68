#pragma once
// The modal tip window: a message and one or two buttons on a panel over a
// dark veil. Its tip type picks the buttons and their captions; what OK and
// Cancel do comes from the caller. Shown only through SceneMng::onShowTipWnd,
// which adds it and then calls setString, setType and setActions.
//
// Its touches are those of every modal layer (ModalLayer): all claimed and
// swallowed, buttons worked through a hand-fed menu.
#include <functional>
#include <optional>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "services/TipType.h"
#include "widgets/ModalLayer.h"

class TipWnd : public ModalLayer {
 public:
  // Layout in the panel's coordinates.
  static constexpr float kTextTop = 452;
  static constexpr float kTextWidth = 506;
  static constexpr float kTextHeight = 338;
  static constexpr float kButtonRise = 62;
  static constexpr float kOkLeft = 36;
  static constexpr float kCancelLeft = 312;

  // The tip types (TipWnd::TIP_NOTICE, ...), listed in services/TipType.h.
  using enum ETipType;

  static TipWnd* create();
  TipWnd() { Clear(); }
  void Clear();

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void setString(const char* text);
  void setType(int type);
  int getType() const { return m_nType; }
  // What OK and Cancel do; each runs once the window is gone. Empty: the
  // button only closes.
  using Action = std::function<void()>;
  void setActions(Action onOk, Action onCancel);

  void onOK(eng::Ref* sender);
  void onCancal(eng::Ref* sender);
  void onShowAnim();

  eng::Sprite* m_pPanel;
  eng::Label* m_pTextLabel;
  eng::Label* m_pOKLabel;
  int m_nType;

 private:
  // Text and type given before the window was built (shown on a scene
  // still arriving), applied once it is.
  std::optional<std::string> m_strPendingText;
  bool m_bPendingType;
  Action m_OnOk;
  Action m_OnCancel;

  void Close(Action action);
};
