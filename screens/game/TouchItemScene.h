#pragma once
// The item encounter: what lies on the ground, how the role came upon it,
// and two buttons: pick it up (the server answers) or leave it.
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

class TouchItemScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TouchItemScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  TouchItemScene() { Clear(); }
  ~TouchItemScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  // The situation text: met on arrival or while searching.
  void InitType();
  void onPick(eng::Ref* sender);
  void onBack(eng::Ref* sender);

  // The texts of the encounter record, as the screen shows them.
  static std::string ItemNameText();
  static std::string ItemDescText();
  static std::string SituationText();

  eng::Label* m_pNameLabel;
  eng::Label* m_pDescLabel;
  eng::Label* m_pTypeLabel;
  eng::Menu* m_pMenu;
};
