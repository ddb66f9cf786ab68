#pragma once
// The meeting with a monster or another player: both sides face to face and
// the fight told as a story, a line a second. Seen first, the player may
// attack once or leave; ambushed, the first exchange is told at once and the
// player can only leave. The back button then leads on by the outcome: to
// the main screen, the death screen or the opponent's spoils.
#include <array>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"
#include "widgets/StoryLine.h"

class TouchMonsterScene : public eng::Layer {
 public:
  enum { OUTCOME_NONE = 0, OUTCOME_DEAD = 1, OUTCOME_WIN = 2 };

  ENG_CREATE_FUNC(TouchMonsterScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  TouchMonsterScene() { Clear(); }
  ~TouchMonsterScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;
  // A tap while the story is told shows the rest of it.
  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;

  // The face-to-face panel. SetHP makes its elements once, then redraws.
  void SetPic();
  void SetName();
  void SetLV();
  void SetHP();
  void SetWeapon();

  // The opening story, and the story of the player's attack (with the
  // experience line). SetAttackInfo is what the exchange's handler calls;
  // it waits until the screen has built itself (the opening tells an
  // exchange that came before).
  void SetDesc();
  void SetAttack();
  void SetAttackInfo();

  void onAttack(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  // The menu comes back once a story is told.
  void onShowMenu();
  // True when the back button could be pressed now.
  bool CanGoBack() const;

  eng::Layer* m_pDescLayer;
  eng::Layer* m_pAttackLayer;
  StoryLine m_Story;
  eng::Label* m_pWeaponLabel;
  eng::ImageMenuItem* m_pAttackItem;
  eng::ImageMenuItem* m_pBackItem;
  eng::Label* m_pBackLabel;
  eng::Menu* m_pMenu;
  int m_nOutcome;
  std::array<eng::Label*, 2> m_pHPLabel;
  std::array<eng::Sprite*, 2> m_pHPBar;
  bool m_bBuilt;
  bool m_bAttackTold;

 private:
  eng::Node* Line(eng::Node* layer, std::vector<SStoryPart> parts);
  // The story lines, by what they tell.
  void SetMoveTTF(eng::Node* layer);
  void SetTouchTTF(eng::Node* layer);
  void SetShowMon(eng::Node* layer);
  void SetNoShow(eng::Node* layer);
  void SetDO(eng::Node* layer);
  void SetBeAttack(eng::Node* layer);
  void SetAttackWeapon(eng::Node* layer);
  void SetAttackNub(eng::Node* layer, int damage);
  void SetNoHit(eng::Node* layer);
  void SetDead(eng::Node* layer);
  void SetAttackBack(eng::Node* layer);
  void SetNoAttackBack(eng::Node* layer);
  void SetMonRun(eng::Node* layer);
  void SetMonDead(eng::Node* layer);
  void SetWin(eng::Node* layer);
  void SetAttackLine(eng::Node* layer);
  void SetAttackMon(eng::Node* layer);
  void SetNoAttackBackMon(eng::Node* layer);
  void SetNoAttackBackMonSuc(eng::Node* layer);
  void SetMonAttackBack(eng::Node* layer);
  void SetAddExp(eng::Node* layer);
  // The outcome and the back button's label.
  void SetOutcome(int outcome, const char* labelKey);
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
