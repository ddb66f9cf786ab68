#pragma once
// The chat screen: the whole chat and event log, filtered by channel (all,
// world, system), and a field to say something on the world channel.
#include <array>

#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "events/EventHub.h"

class ChatList;
class CMTextField;

class ChatScene : public eng::Layer {
 public:
  static constexpr int kFieldLimit = 45;
  static constexpr int kLogLeft = 15;
  static constexpr int kLogBottom = 135;
  static constexpr int kLogTop = 900;

  ENG_CREATE_FUNC(ChatScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  ChatScene() { Clear(); }
  ~ChatScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onChatType(eng::Ref* sender);
  void onSend(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void keyBackClicked() override;
  void keyboardWillShow(const eng::KeyboardNotice& notice) override;
  void keyboardWillHide(const eng::KeyboardNotice& notice) override;

  // Appends a line to the log and redraws it with the current filter.
  void AddChat(int type, int kind, char* text);
  // A new log line at `index` (-1: the log moved): redrawn with the filter.
  void ShowChat(int index);

  std::array<eng::MenuItem*, 3> m_pTypeItem;
  CMTextField* m_pTextField;
  eng::Menu* m_pMenu;
  ChatList* m_pChatList;
  int m_nChatType;  // 0 all, 1 world, 2 system

 private:
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
