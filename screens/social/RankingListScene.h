#pragma once
// The rankings screen: the kill list, the survival list and the attack log
// on three tabs, with the player's own place at the bottom. The lists come
// page by page from the server and stay in the model for the login; the
// attack log is asked for again on every visit to its tab.
#include <array>
#include <memory>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"
#include "model/PlayerRank.h"
#include "widgets/ListScrollView.h"
#include "widgets/RowPool.h"

// One row of the list, serving one list index in every kind.
struct SRank {
  static constexpr float kPlaceX = 46, kNameX = 232, kStateX = 438, kValueX = 564, kLabelY = 8;

  SRank() { Clear(); }
  void Clear();
  // A kill (0) or survival (1) row, or an attack row (2), its node at (x, y).
  void Init(int kind, int index, int x, int y);
  void InitAttackList(int index, int x, int y);

  eng::ColorLayer* m_pNode;
  eng::Sprite* m_pStripe;
  eng::Label* m_pPlace;
  eng::Label* m_pName;
  eng::Label* m_pState;
  eng::Label* m_pValue;
  eng::Label* m_pAttack;
  int32_t m_nAttackHeight;

 private:
  // The row node with its stripe and four empty labels.
  void Create(int index, int x, int y);
};

class RankingList : public eng::Layer {
 public:
  static constexpr int kRowX = 3;
  static constexpr int kFirstRowY = 664;
  static constexpr int kRowStep = 64;
  static constexpr int kFirstAttackY = 714;
  static constexpr int kAttackGap = 12;
  static constexpr int kOneHour = 3600;

  ENG_CREATE_FUNC(RankingList)
  RankingList() { Clear(); }
  void Clear();
  void onExit() override;

  // Draws the rows of kind 0 (kills), 1 (survival) or 2 (attack log).
  void SetShowRank(int kind);
  // The end-of-list hint at y: no more rows, or more to pull up.
  void SetTipTTF(bool end, int y);

  // The row holder of an index, made (and its node added) on first use.
  SRank& Row(int index);

  int32_t m_nHeight;
  RowPool<SRank> m_Rank{MAX_RANK_LIST};
  eng::Label* m_pTipTTF;
};

class RankingListScene : public eng::Layer, public ScrollViewDelegate, public ScrollDelegate {
 public:
  static constexpr float kViewHeight = 728;
  static constexpr float kViewY = 86;

  ENG_CREATE_FUNC(RankingListScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  RankingListScene() { Clear(); }
  ~RankingListScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onKillList(eng::Ref* sender);
  void onLifeList(eng::Ref* sender);
  void onAttackList(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void keyBackClicked() override;

  // Draws the current kind once its list is complete (asking for the next
  // page otherwise).
  void SetShowRank();
  // The value heading, the list and its content size; the attack log is
  // asked for.
  void SetRankType();
  // The attack log has arrived: drawn again.
  void UpdataRand();
  void SetMyRank();
  void onNext() override;

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;

  RankingList* m_pRankingList;
  MyScrollView* m_pScrollView;
  std::array<eng::MenuItem*, 3> m_pTab;
  eng::Label* m_pMyRank;
  int m_nKind;  // 0 kill list, 1 survival list, 2 attack log
  eng::Label* m_pValueHead;
  eng::Sprite* m_pHeadBar;
  eng::ColorLayer* m_pAttackLine;
  bool m_bTouchMoved;

 private:
  void SelectKind(int kind);
  void FitContent();
  // Asks for the next page of the kill or survival list unless it is
  // complete; true when asked.
  bool AskNextPage();
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
