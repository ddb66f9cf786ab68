#pragma once
// The rows of the server list: one button per server, two columns 286
// points apart, rows 82 points apart, hanging from the top of a 400-point
// window (the first row's bottom at 318).
#include "engine/Layer.h"

namespace eng {
class Ref;
}  // namespace eng

class MyMenu;

class ServerListLayer : public eng::Layer {
 public:
  static constexpr float kWindowHeight = 400;
  static constexpr float kRowHeight = 82;
  static constexpr float kColumnWidth = 286;
  static constexpr float kLeft = 22;
  // A long server name is shrunk to leave this much of the button free.
  static constexpr float kNameMargin = 24;

  ENG_CREATE_FUNC(ServerListLayer)
  ServerListLayer() { Clear(); }
  void Clear();
  bool init() override;
  void onExit() override;

  void initServerBtn();
  // A list button: its tag is the server index.
  void onSelServer(eng::Ref* sender);
  int GetHeight() const { return m_nHeight; }

  MyMenu* m_pMenu;
  int m_nHeight;
};
