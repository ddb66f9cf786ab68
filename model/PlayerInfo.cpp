/*
 * Turns server messages into the player state that the screens read. The onRec handlers decode a
 * body with ReadBody and overwrite one part of the model, with server text going through
 * CopyServerText into fixed buffers. Chat runs from onRecChat or AddOwnChat into AddChat, which
 * stores the line and then tells the listener; TakeBackOwnChat undoes the newest own line. Revival
 * and the two countdowns change the state locally between messages.
 */
#include "model/PlayerInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/LibMngData.h"
#include "engine/Services.h"
#include "model/ServerText.h"
#include "net/MsgRead.h"
#include "services/AppServices.h"

PlayerInfo g_PlayerInfo;

namespace {

const char* Text(const char* key) { return Services().GetText(key); }

const char* ItemName(int id) {
  const char* n = Services().LibData().m_ItemDataLib.GetItemName(id);
  return n ? n : "";
}

const char* MonsterName(int id) {
  const char* n = Services().LibData().m_MonsterDataLib.GetMonName(id);
  return n ? n : "";
}

}  // namespace

PlayerInfo::PlayerInfo() {
  srand48(time(nullptr));
  Clear();
}

// The attributes, bag, rankings, touch records, area counts and announcement texts stay, so Build
// and SetDeadForever clear the extra parts they need themselves.
void PlayerInfo::Clear() {
  m_nMoveMapID = 0;
  ClearDropItem();
  for (auto& c : m_ChatText) c.Clear();
  m_SentChat.clear();
  m_nDoctorTime = 0;
  m_nDelBagIndex = -1;
  m_nDelItemID = -1;
  m_nDelEquipID = -1;
  m_bServerGGShown = 0;
}

void PlayerInfo::ClearDropItem() {
  for (auto& d : m_DropItem) d.Clear();
}

void PlayerInfo::Build() {
  Clear();
  m_Rank.Clear();
  m_BagInfo.Clear();
}

void PlayerInfo::SetDeadForever() {
  Clear();
  m_BagInfo.Clear();
}

// UINT32_MAX is the unset value from SDBCommunityAttr::Clear, so passing it leaves an id already
// held in place.
void PlayerInfo::SetAcountDBID(uint32_t id) {
  if (id != UINT32_MAX) m_Attr.m_nAcountDBID = id;
}

void PlayerInfo::SetAcount(const char* name) { CopyServerText(m_Attr.m_szAcount, name); }

int PlayerInfo::GetAcountLen() const {
  return static_cast<int>(strnlen(m_Attr.m_szAcount, sizeof m_Attr.m_szAcount));
}

void PlayerInfo::onRecPlayerList(CBombMessage&) {}

void PlayerInfo::onRecPlayerInfo(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Player_Info>(msg);
  SDBCommunityAttr& a = m_Attr;
  a.m_nRoleID = b.roleId;
  CopyServerText(a.m_szRoleName, b.name);
  a.m_nGold = b.gold;
  a.m_nKillNub = b.kills;
  a.m_nLifeTime = b.lifeTime;
  a.m_nLV = b.lv;
  a.m_nPic = b.pic;
  a.m_nSex = b.sex;
  CopyServerText(a.m_szLastWords, b.lastWords);
  a.m_nMapID = b.mapId;
  a.m_nTiLi = b.tili;
  a.m_nTiLiMax = b.tiliMax;
  a.m_nExp = b.exp;
  a.m_nHP = b.hp;
  for (size_t k = 0; k < a.m_WeaponProficiency.size(); ++k) {
    a.m_WeaponProficiency[k].m_nLV = b.weapons[k].lv;
    a.m_WeaponProficiency[k].m_nExp = b.weapons[k].exp;
  }
  a.m_nKillRank = b.killPlace;
  a.m_nLifeRank = b.lifePlace;
  a.m_nState = b.state;
  a.m_nBufferTime = b.bufferTime;
  a.m_nBufferID = b.bufferId;
  a.m_nReviveCount = b.reviveCount;
  a.m_nGetGoldOneDay = b.goldOneDay;
  a.m_nHelpStep = b.helpStep;
  a.m_nWXGold = b.wxGold;
  a.m_DeadTime.m_nType = b.deadType;
  a.m_DeadTime.m_Date.m_nDate = static_cast<int32_t>(b.deadDate);
  a.m_DeadTime.m_Date.m_nTime = static_cast<int32_t>(b.deadTime);
  CopyServerText(a.m_DeadTime.m_szName, b.deadBy);
  // The limit is (150 - 50) / 10 = 10, and 50 + 10 x 10 fills the 150 bag entries exactly. A count
  // of 12 becomes 10 and -1 becomes 0, so a slot count worked out from it stays within the array.
  a.m_nBagAddNub = std::clamp(b.bagAddNub, 0, kMaxBagAddNub);
}

void PlayerInfo::onRecPlayerAttackInfo(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Player_AttackInfo>(msg);
  SAttackInfo& i = m_Attr.m_AttackInfo;
  i.m_nMaxHP = b.maxHp;
  i.m_nAttack = b.attack;
  i.m_nFanYu = b.defence;
  i.m_nHit = b.hit;
  i.m_nMiss = b.miss;
  i.m_nAttackBack = b.attackBack;
  i.m_nAttackAdd = b.attackAdd;
  i.m_nAttackDel = b.attackDel;
}

void PlayerInfo::onRecWeaponLV(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Weapon_LV>(msg);
  const int kind = b.kind;
  const int level = b.level.lv;
  const uint32_t exp = b.level.exp;
  if (kind >= 0 && kind < MAX_WEAPON_KIND) m_Attr.m_WeaponProficiency[static_cast<size_t>(kind)] = {level, exp};
}

void PlayerInfo::onRecScenePlayerNub(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Scene_Player_Nub>(msg);
  const int n = b.announced;
  // The announced number can exceed the entries really sent: those without an entry count as 0
  // players. Areas past the announced number keep their earlier value, and nothing is stored past
  // the 20 table entries.
  for (int i = 0; i < n && i < MAX_SCENE_NUB; ++i) {
    const int count =
        i < static_cast<int>(b.areas.size()) ? b.areas[static_cast<size_t>(i)].players : 0;
    // Adds 0 to 129 at random, so 40 players are held as 40 to 169 and the stored figure is not
    // the server's own. The sum is made in 64 bits and capped, as a count near INT32_MAX would
    // overflow.
    const int64_t shown = static_cast<int64_t>(count) + lrand48() % 130;
    m_nScenePlayerNub[static_cast<size_t>(i)] = static_cast<int32_t>(std::min<int64_t>(shown, INT32_MAX));
  }
}

void PlayerInfo::onRecDeadTime(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Player_Dead_Time>(msg);
  SAttackDeadTime& t = m_Attr.m_DeadTime;
  t.Clear();
  t.m_nType = b.type;
  t.m_Date.m_nDate = static_cast<int32_t>(b.date);
  t.m_Date.m_nTime = static_cast<int32_t>(b.time);
  CopyServerText(t.m_szName, b.killer);
  m_Attr.m_nState = 1;
}

void PlayerInfo::onRecServerGG(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Server_GG>(msg);
  const int page = b.page;
  const int line = b.line;
  if (page >= 0 && page < MAX_GG_PAGE && line >= 0 && line < MAX_GG_LINE)
    CopyServerText(m_ServerGG[static_cast<size_t>(page)][static_cast<size_t>(line)].m_szText,
                   b.text);
}

// gold is the new total and replaces the old one; it is not added. A result of 0 or less changes
// nothing. The INT32_MIN test keeps the decrement from signed overflow.
bool PlayerInfo::onRecGetGoldOneDay(int result, uint32_t gold) {
  if (result <= 0) return false;
  if (m_Attr.m_nGetGoldOneDay > INT32_MIN) --m_Attr.m_nGetGoldOneDay;
  m_Attr.m_nGold = gold;
  return true;
}

void PlayerInfo::onRecTouchItem(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Touch_Item>(msg);
  STouchItemData& t = m_TouchItem;
  t.Clear();
  t.m_nMove = b.move;
  t.m_nItemID = b.item;
  t.m_nCount = b.count;
  t.m_nUnused1 = b.unused1;
  t.m_nColor = b.color;
  t.m_nUnused2 = b.unused2;
  t.m_nValue = b.value;
}

// Has to run before onRecTouchAttack and onRecDropItem of the same encounter: it clears what both
// of them store.
void PlayerInfo::onRecTouchMonster(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Touch_Monster>(msg);
  STouchMonster& t = m_TouchMonster;
  t.Clear();
  // A new encounter: nothing of the last fight's exchange or spoils carries over.
  m_TouchAttack.Clear();
  ClearDropItem();
  t.m_nMove = b.move;
  t.m_nPlayer = b.player;
  t.m_nAmbush = b.ambush;
  t.m_nPic = b.pic;
  CopyServerText(t.m_szName, b.name);
  CopyServerText(t.m_szWeapon, b.weapon);
  t.m_nWeaponColor = b.weaponColor;
  t.m_nHP = b.hp;
  t.m_nMaxHP = b.maxHp;
  t.m_nLV = b.lv;
}

void PlayerInfo::onRecTouchAttack(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Touch_Attack>(msg);
  STouchAttack& t = m_TouchAttack;
  t.Clear();
  t.m_nUnused = b.unused;
  t.m_nDamage = b.damage;
  t.m_nDead = b.dead;
  t.m_nBack = b.back;
  t.m_nBackSuc = b.backSuc;
  t.m_nBackDamage = b.backDamage;
  t.m_nBackDead = b.backDead;
  t.m_nExp = b.exp;
}

void PlayerInfo::onRecTouchTrap(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Touch_Trap>(msg);
  STouchTrap& t = m_TouchTrap;
  t.Clear();
  t.m_nMove = b.move;
  t.m_nItemID = b.item;
  CopyServerText(t.m_szName, b.setter);
  t.m_nDamage = b.damage;
}

void PlayerInfo::onRecDropItem(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Drop_Item>(msg);
  ClearDropItem();
  // Every entry announced is read while a field is left; the first five are kept.
  for (size_t k = 0; k < b.items.size() && k < MAX_DROP_ITEM; ++k) {
    const body::DropEntry& got = b.items[k];
    SDropItem e;
    e.m_nItemID = got.item;
    e.m_nCount = got.count;
    e.m_nColor = got.color;
    e.m_nDurability = got.durability;
    e.m_nUnused1 = got.unused1;
    e.m_nUnused2 = got.unused2;
    SetAddProperties(e.m_AddProperty, got.add);
    m_DropItem[k] = e;
  }
}

// first and second change meaning with kind: an item id and its count for kind 7, a counter-attack
// flag and a monster id for kind 4. A kind without a case still logs a line, with empty text.
void PlayerInfo::onRecChat(CBombMessage& msg) {
  const auto b = ReadBody<MSG_STOC_Chat>(msg);
  const int type = b.type;
  const int kind = b.kind;
  const int first = b.first;
  const int second = b.second;
  char name[32] = {};
  char text[64] = {};
  CopyServerText(name, b.name);
  CopyServerText(text, b.text);

  char line[128] = {};
  switch (kind) {
    // The level comes from m_Attr, not from this message, so the update that raises it has to be
    // handled first for the line to show the new one.
    case 8:
      FormatLine(line, "%s %d!", Text("chat_level_up"), m_Attr.m_nLV);
      break;
    case 7:
      if (second > 1)
        FormatLine(line, "%s [%s][%d]", Text("chat_item_add"), ItemName(first), second);
      else
        FormatLine(line, "%s [%s]", Text("chat_item_add"), ItemName(first));
      break;
    case 6:
      FormatLine(line, "%s", Text("chat_revive"));
      break;
    case 5:
      FormatLine(line, "%s", Text("chat_dead"));
      break;
    case 4: {
      // A monster (second value > 0) by its id, a player by the name sent.
      const char* who = second > 0 ? MonsterName(second) : name;
      if (first != 0)
        FormatLine(line, "[%s]%s", who, Text("chat_attack_back"));
      else if (second > 0)
        FormatLine(line, "%s[%s]%s!", Text("chat_attack_1"), who, Text("chat_attack_2"));
      else
        FormatLine(line, "%s[%s]%s", Text("chat_attack_1"), who, Text("chat_attack_2"));
      break;
    }
    case 3:
      FormatLine(line, "[%s]%s[%s]!", name, Text("chat_item_syn"), ItemName(first));
      break;
    case 2:
      FormatLine(line, "[%s][%s]%s,%s[%s]", Text("chat_xitong"), name, Text("text_state_sw"),
                    Text("chat_say"), text);
      break;
    case 1:
      FormatLine(line, "[%s]:[%s]", name, text);
      if (eng::Services::settings().getInt(kSpeakChatSetting, 1) == 1) eng::Services::speech().say(line);
      break;
    default:
      break;
  }
  AddChat(type, kind, line);
}

// A negative m_nType marks a free entry, so type must not be negative or the next call would write
// over the line. Used entries stay packed at the front, which makes the first free one the end of
// the log.
int PlayerInfo::AddChat(int type, int kind, const char* text) {
  int index = -1;
  for (size_t i = 0; i < m_ChatText.size(); ++i) {
    if (m_ChatText[i].m_nType < 0) {
      index = static_cast<int>(i);
      break;
    }
  }
  SChatText* line;
  if (index >= 0) {
    line = &m_ChatText[static_cast<size_t>(index)];
  } else {
    for (size_t i = 0; i + 1 < m_ChatText.size(); ++i) m_ChatText[i] = m_ChatText[i + 1];
    line = &m_ChatText.back();
    line->Clear();
  }
  line->m_nType = type;
  line->m_nKind = kind;
  CopyServerText(line->m_szText, text);
  // Comes last so that the listener finds the finished line.
  NotifyChat(index);
  return index;
}

void PlayerInfo::NotifyChat(int index) {
  if (s_pChatListener) s_pChatListener(index);
}

void PlayerInfo::AddOwnChat(const char* text) {
  const int index = AddChat(1, 1, text);
  if (m_SentChat.size() == MAX_CHAT_TEXT) m_SentChat.pop_front();
  // Remembers the text as the log holds it, after CopyServerText may have cleaned or shortened it;
  // TakeBackOwnChat compares with the log and could miss the raw text.
  m_SentChat.emplace_back(index >= 0 ? m_ChatText[static_cast<size_t>(index)].m_szText : m_ChatText.back().m_szText);
}

void PlayerInfo::TakeBackOwnChat() {
  if (m_SentChat.empty()) return;
  const std::string refused = std::move(m_SentChat.back());
  m_SentChat.pop_back();
  // Searches from the newest line back, so of two equal own lines the later one goes. If the line
  // has already scrolled out of the log, nothing is removed and the listener is not told.
  for (size_t i = m_ChatText.size(); i-- > 0;) {
    const SChatText& line = m_ChatText[i];
    if (line.m_nType != 1 || line.m_nKind != 1 || refused != line.m_szText) continue;
    // Closes the gap, since AddChat would otherwise put the next line in the middle of the log.
    for (size_t k = i; k + 1 < m_ChatText.size(); ++k) m_ChatText[k] = m_ChatText[k + 1];
    m_ChatText.back().Clear();
    NotifyChat(-1);
    return;
  }
}

void PlayerInfo::SetBuffer(int id, int seconds) {
  m_Attr.m_nBufferID = id;
  m_Attr.m_nBufferTime = seconds;
}

int PlayerInfo::ScenePlayerNubAt(int mapID) const {
  return mapID >= 0 && mapID < MAX_SCENE_NUB ? m_nScenePlayerNub[static_cast<size_t>(mapID)] : 0;
}

// With no earlier revival the cost is 10, with three it is 40. The 64-bit sum holds even for a
// count of INT32_MAX.
int64_t PlayerInfo::GetReviveCost() const { return 10 * (std::max<int64_t>(m_Attr.m_nReviveCount, 0) + 1); }

void PlayerInfo::SetRevive() {
  m_Attr.m_nState = 0;
  // The charge is worked out before the count goes up, or it would be the price of the next
  // revival. With 25 gold and 2 revivals the cost is 30; the signed difference of -5 becomes 0
  // instead of wrapping round to a huge unsigned amount.
  const int64_t gold = static_cast<int64_t>(m_Attr.m_nGold) - GetReviveCost();
  m_Attr.m_nGold = static_cast<uint32_t>(std::max<int64_t>(gold, 0));
  m_Attr.m_nHP = m_Attr.m_AttackInfo.m_nMaxHP;
  if (m_Attr.m_nReviveCount < INT32_MAX) ++m_Attr.m_nReviveCount;
}

// Counts through 0 and stops at -1: from 2 it returns true three times, whereas TickBufferTime
// stops at 0 and would return true twice.
bool PlayerInfo::TickDoctorTime() {
  if (m_nDoctorTime < 0) return false;
  --m_nDoctorTime;
  return true;
}

bool PlayerInfo::TickBufferTime() {
  if (m_Attr.m_nBufferTime <= 0) return false;
  --m_Attr.m_nBufferTime;
  return true;
}
