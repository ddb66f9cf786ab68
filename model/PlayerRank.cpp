#include "model/PlayerRank.h"

void PlayerRank::Clear() {
  m_bBuild = 0;
  m_nKillCount = 0;
  m_nLifeCount = 0;
  m_bKillEnd = 0;
  m_bLifeEnd = 0;
  for (auto& e : m_KillList) e.Clear();
  for (auto& e : m_LifeList) e.Clear();
  for (auto& e : m_DeadList) e.Clear();
  m_nAttackListState = 1;
}

void PlayerRank::Build() {
  Clear();
  m_bBuild = 1;
}

int PlayerRank::GetDeadListFree() {
  for (size_t i = 0; i < m_DeadList.size(); ++i)
    if (m_DeadList[i].m_szText[0] == '\0') return static_cast<int>(i);
  for (size_t i = 0; i + 1 < m_DeadList.size(); ++i) m_DeadList[i] = m_DeadList[i + 1];
  m_DeadList.back().Clear();
  return MAX_DEAD_LIST - 1;
}
