#pragma once
// What code below the application asks of it: the text table, the tip
// window, the loading layer, the toast, label colours, the tutorial checks,
// music and effects, the payment call, and the application's connection and
// data tables. The scene manager implements it; the application installs
// its own at construction. Screens, widgets, the session and the model reach
// it through Services() and never name the application.
//
// The screen pointers and overlays (ScreenSlots) and a little shared state
// live here too, so that such code keeps reading them as members.
#include <functional>
#include <string>
#include <sys/time.h>

#include "services/ScreenSlots.h"

namespace eng {
class Node;
}  // namespace eng

class LibMngData;
class SocketMng;

class AppServices : public ScreenSlots {
 public:
  AppServices() = default;
  virtual ~AppServices() = default;
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The text of a key in the text table; "" when absent.
  virtual const char* GetText(const char* key) const = 0;
  // Texts by index; null outside the table.
  virtual const char* GetEquipAttrib(int index) = 0;
  virtual const char* GetEquipType(int index) = 0;
  virtual const char* GetEquipPos(int index) = 0;
  // No check is made: every input passes.
  virtual bool IsEmail(const char* text, int len) = 0;
  virtual bool IsNumber(const char* text, int len) = 0;
  // Label colour by item quality.
  virtual void SetTTFColor(eng::Node* label, int quality) = 0;

  // Modal tip window; a shown one is replaced without running its actions.
  // `type` (TipWnd::TIP_*) picks the buttons, `onOk` and `onCancel` are what
  // they do (empty: close only). `scene` null: the running scene.
  virtual void onShowTipWnd(const char* text, int type, std::function<void()> onOk = {},
                            std::function<void()> onCancel = {}, eng::Node* scene = nullptr) = 0;
  // The quit question: OK ends the program.
  virtual void onShowQuitTip(eng::Node* scene = nullptr) = 0;
  virtual void onHideTipWnd() = 0;
  // Touch-blocking layer while a request is pending; at most one.
  virtual void onShowLoading() = 0;
  virtual void onHideLoading() = 0;
  // Buff panel and server announcement panel.
  virtual void onShowBuffer() = 0;
  virtual void onHideBuffer() = 0;
  virtual void onShowServerGG() = 0;
  // Toast: slides in at the right edge, removes itself 1.6 s later.
  virtual void onShowTipLayer(const char* text) = 0;

  // Tutorial. IsShowHelp: -1 while no tour runs (m_nHelpStep <= 0); else
  // shows the hint of the current step and answers 1. A screen asks once
  // per entrance.
  virtual int IsShowHelp() = 0;
  virtual void SetShowHelp() = 0;
  // A request pending (loading layer) or a tutorial veil up: a screen's
  // back key does nothing then.
  virtual bool IsModalShown() const = 0;
  // The back key on the intro and the landing screen.
  virtual void onQuitKey() = 0;
  // Entering the world: the map sheets, and the one-second tick.
  virtual void onEnterGame() = 0;

  // 1: "main.mp3" looping unless music plays; else stop it.
  virtual void SetPlayerMusic(int on) = 0;
  // Short sounds over the music; silent when the music is switched off.
  enum class Effect { Click, Hit, Kill, Death, LevelUp, Pickup };
  static void PlayEffect(Effect effect);
  virtual void SetPassTime() = 0;

  // The application's connection and data tables.
  virtual SocketMng& Socket() = 0;
  virtual LibMngData& LibData() = 0;
  // The connection's calls for rooms that may not include it: how long a
  // request waits for its answer, and what happens when it waited too long;
  // a page of a ranking list from entry `from` on.
  virtual float GetRequestTimeout() const = 0;
  virtual void OnRequestTimeout() = 0;
  virtual void RequestRank(int type, int from) = 0;

  // Host payment of a gold package and its state, the device id. BuyShop:
  // the package under way, -1 none; PayFlag: the host's payment state.
  virtual void doBill(int package) = 0;
  virtual int GetBackFlag() = 0;
  virtual std::string GetAndroid_IMME() = 0;
  virtual int& BuyShop() = 0;
  virtual int& PayFlag() = 0;

  int m_nSelServer = 0;
  struct timeval m_PassTime = {};
  bool m_bBackLanding = false;
  int m_nLinkState = 0;
};

// The installed services. The application installs its scene manager when
// it is constructed, before any screen runs.
AppServices& Services();
// Installs `services` (null: none); the caller keeps it alive while it is
// installed.
void SetServices(AppServices* services);
