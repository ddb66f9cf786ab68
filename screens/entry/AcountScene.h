#pragma once
// The account login screen: account and password (offered again from the
// last registration), the login request, and the ways to registration and
// back to the landing screen.
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class CMTextField;

class AcountScene : public eng::Layer {
 public:
  static constexpr int kFieldLimit = 32;
  static constexpr float kKeyboardLift = 200;
  static constexpr float kPanelY = 351;

  ENG_CREATE_FUNC(AcountScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  AcountScene() { Clear(); }
  ~AcountScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  // Fills the fields with the remembered account and password, if any.
  void InitAccountAndPass();
  void onEnterGame(eng::Ref* sender);
  void onRegisterAcount(eng::Ref* sender);
  void onGetPass(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void keyBackClicked() override { onBack(nullptr); }
  void keyMenuClicked() override {}

  void keyboardWillShow(const eng::KeyboardNotice& notice) override;
  void keyboardWillHide(const eng::KeyboardNotice& notice) override;

  CMTextField* GetAcountField() const { return m_pAcountField; }
  CMTextField* GetPassField() const { return m_pPassField; }
  eng::Sprite* GetPanel() const { return m_pPanel; }

 private:
  void BuildMenu();

  eng::Sprite* m_pPanel;
  CMTextField* m_pAcountField;
  CMTextField* m_pPassField;
};
