#pragma once
// Password recovery: one e-mail field and the request, refused locally for
// a while after a success in this run.
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class CMTextField;

class GetPassScene : public eng::Layer {
 public:
  static constexpr int kFieldLimit = 32;
  static constexpr float kKeyboardLift = 200;
  static constexpr float kPanelY = 122;
  // Seconds after a successful request during which a new one is refused.
  static constexpr long kWaitSeconds = 599999;

  ENG_CREATE_FUNC(GetPassScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  GetPassScene() { Clear(); }
  ~GetPassScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onGetpass(eng::Ref* sender);
  void onBack(eng::Ref* sender);

  void keyboardWillShow(const eng::KeyboardNotice& notice) override;
  void keyboardWillHide(const eng::KeyboardNotice& notice) override;

  CMTextField* GetMailField() const { return m_pMailField; }

 private:
  // A request succeeded in this run, and not long enough ago.
  static bool IsWaiting();

  eng::Sprite* m_pPanel;
  CMTextField* m_pMailField;
};
