#pragma once
// The kill list, the survival list and the attack log of the rankings screen.
#include <array>
#include <cstdint>
#include <cstring>

class CBombMessage;

enum { MAX_RANK_LIST = 1000, MAX_DEAD_LIST = 50 };

struct SRankKillList {
  char m_szName[32];
  int32_t m_nState;  // negative: alive
  int32_t m_nValue;  // kills
  SRankKillList() { Clear(); }
  void Clear() {
    std::memset(m_szName, 0, sizeof m_szName);
    m_nState = -1;
    m_nValue = 0;
  }
};

struct SRankLifeList : SRankKillList {};  // m_nValue: seconds survived

struct SAttackDeadList {
  int32_t m_nColor;
  char m_szText[128];  // empty: a free entry
  SAttackDeadList() { Clear(); }
  void Clear() {
    m_nColor = 0;
    std::memset(m_szText, 0, sizeof m_szText);
  }
};

class PlayerRank {
 public:
  PlayerRank() { Build(); }
  void Clear();
  void Build();
  bool IsBuild() const { return m_bBuild != 0; }
  // Where the next page of list 0 (kills) or 1 (survival) starts: the
  // entries held; -1 when the list is complete (or no such list).
  int GetNextRankStart(int type) const;
  void onRecRank(CBombMessage& msg);
  void onRecAttackList(CBombMessage& msg);
  void onRecAttackListEnd(CBombMessage& msg);
  // The attack-log entry to write next; when all are used the oldest goes.
  int GetDeadListFree();
  // The kill-streak words for a streak of n.
  static const char* GetComboText(int n);

  uint8_t m_bBuild = 0;
  int32_t m_nKillCount = 0;
  int32_t m_nLifeCount = 0;
  uint8_t m_bKillEnd = 0;
  uint8_t m_bLifeEnd = 0;
  std::array<SRankKillList, MAX_RANK_LIST> m_KillList;
  std::array<SRankLifeList, MAX_RANK_LIST> m_LifeList;
  std::array<SAttackDeadList, MAX_DEAD_LIST> m_DeadList;
  int32_t m_nAttackListState = 1;
};
