#pragma once
// The enter-game screen: a waiting text while the server sends the
// player's data; its enter-game message opens the main or death screen.
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

class EnterGameScene : public eng::ColorLayer {
 public:
  ENG_CREATE_FUNC(EnterGameScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  EnterGameScene() { Clear(); }
  ~EnterGameScene() override;
  void Clear() { m_pLabel = nullptr; }
  bool init() override;
  // Asks for the player's data, with the deadline of a request behind the
  // loading layer: a server that never sends it ends the session.
  void onEnter() override;
  void onDeadline(float);
  // Stops the intro's music unless the player switched music off.
  void onExit() override;

  eng::Label* GetLabel() const { return m_pLabel; }

 private:
  eng::Label* m_pLabel;
};
