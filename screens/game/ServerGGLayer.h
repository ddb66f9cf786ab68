#pragma once
// The announcement panel: page 0 of the server's announcement lines over a
// veil, with a close button. Added by SceneMng::onShowServerGG, once per
// login on the main screen; it registers itself with the scene manager when
// its entrance has finished, and the main screen's back key closes it.
#include <array>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "model/PlayerInfo.h"
#include "widgets/ModalLayer.h"

class ServerGGLayer : public ModalLayer {
 public:
  static constexpr float kLineLeft = 60;
  static constexpr float kFirstLineTop = 740;
  static constexpr float kLineGap = 14;

  static ServerGGLayer* create();
  ServerGGLayer() { Clear(); }
  void Clear();

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  // Shows the lines of a page, up to its first empty line.
  void ShowServerGG();
  void onClose(eng::Ref* sender);

  int m_nPage;
  std::array<eng::Label*, MAX_GG_LINE> m_pLines;
};
