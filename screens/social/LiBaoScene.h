#pragma once
// The gift-code screen: one field for the code, and once the server has
// accepted it, the list of what the code gave.
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"

class CBombMessage;
class CMTextField;

class LiBaoScene : public eng::ColorLayer {
 public:
  static constexpr int kFieldLimit = 12;
  static constexpr int kGiftPairs = 5;
  static constexpr float kKeyboardLift = 200;
  static constexpr float kFirstRowY = 350;
  static constexpr float kRowStep = 40;
  static constexpr float kRowX = 120;
  static constexpr float kFieldX = 118, kFieldY = 200, kFieldWidth = 345, kFieldHeight = 47;
  // The OK button on the gift panel, below its six rows.
  static constexpr float kOkY = 80;

  ENG_CREATE_FUNC(LiBaoScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  LiBaoScene() { Clear(); }
  ~LiBaoScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onSendLibaoID(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void onOK(eng::Ref* sender);
  void keyboardWillShow(const eng::KeyboardNotice& notice) override;
  void keyboardWillHide(const eng::KeyboardNotice& notice) override;

  // Reads the gift (five item and count pairs, then the gold) from the rest
  // of the message and lists it on a panel. Once a gift is shown, a further
  // one is read and dropped.
  void ShowLibaoItem(CBombMessage& msg);

  CMTextField* m_pTextField;
  eng::Menu* m_pMenu;
  eng::MenuItem* m_pSendItem;
  eng::Sprite* m_pPanel;     // the input panel
  eng::Sprite* m_pGiftPanel; // the gift list, once shown

 private:
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
