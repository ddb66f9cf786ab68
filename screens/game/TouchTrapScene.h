#pragma once
// The trap encounter: the trap another player set, the damage it did, told
// as a short story at once; a deadly trap adds the death line and the way to
// the death screen.
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "widgets/StoryLine.h"

class TouchTrapScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TouchTrapScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  TouchTrapScene() { Clear(); }
  ~TouchTrapScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  void onBack(eng::Ref* sender);
  void onDead(eng::Ref* sender);

  StoryLine m_Story;
  eng::Menu* m_pMenu;

 private:
  void SetStory();
};
