#pragma once
// Account registration: account, password and its confirmation, checked
// before the request; a success remembers the account and password and
// returns to the login screen with both filled in.
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"

class CMTextField;

class RegAcountScene : public eng::Layer {
 public:
  static constexpr int kAcountLimit = 24;
  static constexpr int kPassLimit = 10;
  static constexpr int kPassMinLen = 6;
  static constexpr float kKeyboardLift = 200;
  static constexpr float kPanelY = 122;

  ENG_CREATE_FUNC(RegAcountScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  RegAcountScene() { Clear(); }
  ~RegAcountScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onRegAccount(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void keyBackClicked() override { onBack(nullptr); }
  // The registration answer: the new account's id, or -1 / 0 for a refusal.
  void onRecRegAccountResult(int result);

  void keyboardWillShow(const eng::KeyboardNotice& notice) override;
  void keyboardWillHide(const eng::KeyboardNotice& notice) override;

  CMTextField* GetAcountField() const { return m_pAcountField; }
  CMTextField* GetPassField() const { return m_pPassField; }
  CMTextField* GetPassAgainField() const { return m_pPassAgainField; }

 private:
  eng::Sprite* m_pPanel;
  CMTextField* m_pAcountField;
  CMTextField* m_pPassField;
  CMTextField* m_pPassAgainField;
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
