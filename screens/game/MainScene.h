#pragma once
// The main screen, the hub of play: the role panel, the area with its player
// count, the chat and event log and ten buttons (travel, equipment, search,
// doctor, bag, sleep, rankings, synthesis, shop, chat). Handlers reach it
// through SceneMng::m_pMainScene to redraw what the server changed.
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "events/EventHub.h"

class ChatList;
class RoleInfoLayer;

class MainScene : public eng::Layer {
 public:
  // The log window of the main screen.
  static constexpr int kChatLeft = 15;
  static constexpr int kChatBottom = 350;
  static constexpr int kChatTop = 610;
  // Seconds of the doctor wait.
  static constexpr int kDoctorWait = 60;

  ENG_CREATE_FUNC(MainScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();
  // The logout confirmed: the connection dropped, back to the landing
  // screen.
  static void LogOut();

  MainScene() { Clear(); }
  ~MainScene() override;
  void Clear();

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  // Redraws from the model; called by the message handlers.
  void SetTILI();
  void SetHP();
  void SetKillNub();
  // A new log line at `index` (-1: the whole log moved).
  void ShowChat(int index);

  // Sleeping: begins only when the role is in state 0. SetSleepEnd restores
  // the button when sleeping, and with `send` also tells the server and
  // wakes the role (without, the server changed the state itself).
  void SetSleepBeign();
  void SetSleepEnd(bool send);
  // Sends a dead role to the revival screen; true when it is dead.
  bool IsPlayerDead();
  // The doctor wait: 60 seconds, counted down by the one-second tick.
  void SetDoctorBeign();
  void SetDoctorEnd();
  void UpdateDoctorTime();

  void onMove(eng::Ref* sender);
  void onEquip(eng::Ref* sender);
  void onSearch(eng::Ref* sender);
  void onDoctor(eng::Ref* sender);
  void onBag(eng::Ref* sender);
  void onSleep(eng::Ref* sender);
  void onLeague(eng::Ref* sender);
  void onSyn(eng::Ref* sender);
  void onShop(eng::Ref* sender);
  void onChat(eng::Ref* sender);

  RoleInfoLayer* m_pRoleInfoLayer;
  eng::Label* m_pSceneLabel;
  ChatList* m_pChatList;
  eng::ImageMenuItem* m_pSleepItem;
  eng::Label* m_pSleepLabel;
  eng::ImageMenuItem* m_pDoctorItem;
  eng::Label* m_pDoctorLabel;

 private:
  void BuildButtons();
  // The area label: the area's name and its player count.
  void SetScene();
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
