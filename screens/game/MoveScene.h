#pragma once
// The travel screen: the destination and a five-second countdown. The
// arrival screen opens when both the countdown has ended and the server has
// confirmed the move, whichever comes last; the encounter kind met on
// arrival comes before the confirmation. No back button, no back key: a
// refused move is shown in a tip whose buttons lead back to the main screen,
// and a move never answered ends the session at the request deadline.
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "events/EventHub.h"

class MoveScene : public eng::Layer {
 public:
  static constexpr int kTravelSeconds = 5;

  ENG_CREATE_FUNC(MoveScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();
  // Asks to travel to the chosen area (g_PlayerInfo.m_nMoveMapID) and shows
  // this screen unless it shows.
  static void Depart();

  MoveScene() { Clear(); }
  ~MoveScene() override;
  void Clear();
  bool init() override;
  void onExit() override;

  // The encounter kind met on arrival (from the server).
  void setMoveType(int kind);
  // The server confirmed the move: one of the two arrival conditions.
  void setMove();
  // The server answered the move, confirmed or refused: no deadline now.
  void StopDeadline();
  // The countdown, once a second.
  void UpdataTime(float dt);
  // Opens what the role met on arrival.
  void ChangeScene();

  eng::Label* m_pTimeLabel;
  int m_nTime;
  int m_nMoveType;
  int m_nMoveNub;

 private:
  void SetMoveTTF();
  void Arrived();
  void onDeadline(float dt);
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
