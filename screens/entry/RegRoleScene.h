#pragma once
// Role creation: name, last words, portrait and sex, then the create
// request. Random buttons fill the name (surname first) and the last words
// from the name tables, which live exactly while this screen is entered.
#include <memory>

#include "data/NameRandData.h"
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class CMTextField;
class MyMenu;
class RolePicLayer;

class RegRoleScene : public eng::Layer {
 public:
  static constexpr int kPortraitCount = 68;
  static constexpr int kNameLimit = 15;
  static constexpr int kLastWordsLimit = 60;
  static constexpr float kKeyboardLift = 200;
  // The last-words field sits low: lift further so the keyboard clears it.
  static constexpr float kKeyboardLiftLow = 400;

  ENG_CREATE_FUNC(RegRoleScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  RegRoleScene() { Clear(); }
  ~RegRoleScene() override;
  void Clear();
  bool init() override;
  void onEnter() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onRandName(eng::Ref* sender);
  void onRandDesc(eng::Ref* sender);
  void onMan(eng::Ref* sender);
  void onWoman(eng::Ref* sender);
  void onPic(eng::Ref* sender);
  // Takes portrait n from the open picker.
  void SetPic(int n);
  void onInGame(eng::Ref* sender);
  void onBack(eng::Ref* sender);

  void keyboardWillShow(const eng::KeyboardNotice& notice) override;
  void keyboardWillHide(const eng::KeyboardNotice& notice) override;

  CMTextField* GetNameField() const { return m_pNameField; }
  CMTextField* GetDescField() const { return m_pDescField; }
  eng::ImageMenuItem* GetManButton() const { return m_pManBtn; }
  eng::ImageMenuItem* GetWomanButton() const { return m_pWomanBtn; }
  eng::ImageMenuItem* GetPicButton() const { return m_pPicBtn; }
  RolePicLayer* GetPicker() const { return m_pPicLayer; }
  MyMenu* GetMenu() const { return m_pMenu; }
  int GetPicNub() const { return m_nPic; }
  int GetSex() const { return m_nSex; }
  bool IsKeyboardShown() const { return m_bKeyboardShow; }

 private:
  void InitNameRandData();
  void ReleaseNameRandData();
  void BuildMenu();
  void BuildFields();

  eng::ImageMenuItem* m_pManBtn;
  eng::ImageMenuItem* m_pWomanBtn;
  eng::ImageMenuItem* m_pPicBtn;
  CMTextField* m_pNameField;
  CMTextField* m_pDescField;
  bool m_bKeyboardShow;
  eng::Sprite* m_pBK;
  RolePicLayer* m_pPicLayer;
  int m_nPic;
  int m_nSex;
  MyMenu* m_pMenu;
  // Owned while the screen is entered; g_pNameRandData points at it.
  std::unique_ptr<NameRandData> m_pNameData;
};
