/*
 * Collects the rankings and the attack log as the server sends them in parts. onRecRank appends a
 * page to one of two lists; GetNextRankStart gives the position to ask for next, until the list is
 * marked complete. onRecAttackList turns each kill into a finished sentence in the log, and
 * onRecAttackListEnd stores the closing state.
 */
#include "model/PlayerRank.h"

#include "data/LibMngData.h"
#include "model/ServerText.h"
#include "net/MsgRead.h"
#include "services/AppServices.h"

namespace {

const char* Text(const char* key) { return Services().GetText(key); }

}  // namespace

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

// An entry is free while its text is empty, so the caller has to write a text before calling again
// or it gets the same entry back. With all 50 used, the others move down one and entry 49 is
// emptied for the new line.
int PlayerRank::GetDeadListFree() {
  for (size_t i = 0; i < m_DeadList.size(); ++i)
    if (m_DeadList[i].m_szText[0] == '\0') return static_cast<int>(i);
  for (size_t i = 0; i + 1 < m_DeadList.size(); ++i) m_DeadList[i] = m_DeadList[i + 1];
  m_DeadList.back().Clear();
  return MAX_DEAD_LIST - 1;
}

int PlayerRank::GetNextRankStart(int type) const {
  if (type != 0 && type != 1) return -1;
  if ((type == 0 ? m_bKillEnd : m_bLifeEnd) == 1) return -1;
  // Entries count from 0, so with 40 held the next page starts at 40.
  return type == 0 ? m_nKillCount : m_nLifeCount;
}

void PlayerRank::onRecRank(CBombMessage& msg) {
  const auto page = ReadBody<MSG_STOC_Rank>(msg);
  const int type = page.list;
  const bool kills = type == 0;
  int32_t& held = kills ? m_nKillCount : m_nLifeCount;
  const int before = held;
  for (const body::RankEntry& row : page.entries) {
    SRankKillList entry;
    CopyServerText(entry.m_szName, row.name);
    entry.m_nState = row.state;
    entry.m_nValue = row.value;
    // Rows past 1000 are skipped without raising the count, so it stays a valid number of entries.
    if (held < 0 || held >= MAX_RANK_LIST) continue;  // read and dropped
    if (kills)
      m_KillList[static_cast<size_t>(held)] = entry;
    else
      static_cast<SRankKillList&>(m_LifeList[static_cast<size_t>(held)]) = entry;
    ++held;
  }
  uint8_t& end = kills ? m_bKillEnd : m_bLifeEnd;
  end = page.end != 0 ? 1 : 0;
  // A page that stored nothing, or a full list, ends it: asking again would
  // get the same answer forever.
  if (held == before || held >= MAX_RANK_LIST) end = 1;
  Services().onHideLoading();
}

void PlayerRank::onRecAttackList(CBombMessage& msg) {
  const auto line = ReadBody<MSG_STOC_Attack_List>(msg);
  const int i = GetDeadListFree();
  const uint32_t time = line.time;
  const int mapID = line.mapId;
  char attacker[32], weapon[32], attacked[32];
  CopyServerText(attacker, line.attacker);
  CopyServerText(weapon, line.weapon);
  CopyServerText(attacked, line.attacked);
  const int color = line.color;
  const int streak = line.streak;

  const char* place = Services().LibData().m_MapDataLib.GetMapNameByID(mapID);
  if (!place) place = "";
  const char* weaponName = weapon[0] ? weapon : Text("text_no_weapon");
  // time holds decimal hhmmss: 183005 / 10000 gives 18, and 183005 % 10000 / 100 is 3005 / 100 =
  // 30. The seconds are left out.
  const int hours = static_cast<int>(time / 10000);
  const int minutes = static_cast<int>(time % 10000 / 100);
  const char* use = Text("btn_use");
  const char* kill = Text("text_sha");
  SAttackDeadList& entry = m_DeadList[static_cast<size_t>(i)];
  entry.Clear();
  // A long sentence loses its end, at a character boundary.
  const std::span<char> out(entry.m_szText);
  // Each of the three forms starts with a bracket, so the text is not empty afterwards and
  // GetDeadListFree sees the entry as used.
  if (streak == 1) {
    FormatLine(out, "[%s] %d:%d [%s] %s [%s] %s [%s]", place, hours, minutes, attacker, use, weaponName, kill,
                  attacked);
  } else if (streak == 4) {
    FormatLine(out, "[%s] %d:%d [%s] %s [%s] %s [%s],[%s]%s[%s]", place, hours, minutes, attacker, use,
                  weaponName, kill, attacked, attacker, GetComboText(4), place);
  } else {
    FormatLine(out, "[%s] %d:%d [%s] %s [%s] %s [%s],[%s]%s!", place, hours, minutes, attacker, use,
                  weaponName, kill, attacked, attacker, GetComboText(streak));
  }
  entry.m_nColor = color;
}

void PlayerRank::onRecAttackListEnd(CBombMessage& msg) {
  Services().onHideLoading();
  m_nAttackListState = ReadBody<MSG_STOC_Attack_List_End>(msg).value;
}

const char* PlayerRank::GetComboText(int n) {
  static constexpr const char* kKeys[] = {"combo_kill2", "combo_kill3", "combo_kill4", "combo_kill5",
                                          "combo_kill6", "combo_kill7", "combo_kill8", "combo_kill9"};
  // A streak of 2 takes kKeys[0] and 9 takes kKeys[7]; a number outside that range gets the last
  // phrase.
  if (n >= 2 && n <= 9) return Text(kKeys[n - 2]);
  return Text("combo_kill10");
}
