#pragma once
// The landing screen, hub of the entry flow: account login, the server
// choice (a modal overlay) and the quick login with the device identifier.
// It also tells the player when the connection to the server was lost.
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "events/EventHub.h"

namespace eng {
class Label;
class Menu;
class ImageMenuItem;
class Ref;
}  // namespace eng

class ServerSelLayer;

class LandingScene : public eng::Layer {
 public:
  static constexpr int kDeviceIdBuffer = 32;
  static constexpr int kServerNameBuffer = 32;

  ENG_CREATE_FUNC(LandingScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();
  // Back here with the player model reset, so that the next login starts
  // afresh; nothing at all while this screen shows.
  static void ShowAfresh();

  LandingScene() { Clear(); }
  ~LandingScene() override;
  void Clear();
  bool init() override;
  // Coming back here ends any session: the next login dials the server
  // chosen here, over a new connection.
  void onEnter() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onAcountEnter(eng::Ref* sender);
  void onServerSel(eng::Ref* sender);
  // Quick login with the device identifier.
  void onEnterGame(eng::Ref* sender);

  void onShowServerLayer();
  void onHideServerLayer();
  // The player's choice from the overlay (-1: none); closes the overlay.
  void setServerSel(int index);
  // Builds the server button, or shows the newly chosen server's name on it.
  void SetSelServerName();
  // The device identifier into `buffer` (at most size - 1 bytes and a zero);
  // its length, 0 for a null buffer or no identifier.
  int GetDeviceMac(char* buffer, unsigned long size);
  // The lost-connection notice, the one place it is shown: "tip_socket_no"
  // when the link state is 0, else "tip_server_del", tip type 7; hides the
  // loading layer and clears m_bBackLanding. Runs when the screen is built
  // with that flag set, and from the session pump when the link drops while
  // this screen shows.
  void onShowTipWnd();

  void keyBackClicked() override;

  ServerSelLayer* m_pServerSelLayer;
  eng::Menu* m_pMenu;
  eng::Label* m_pServerName;
  eng::ImageMenuItem* m_pEnterGameBtn;
  eng::ImageMenuItem* m_pServerBtn;

 private:
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
