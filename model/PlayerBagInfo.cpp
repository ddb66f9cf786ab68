/*
 * Keeps the player's bag in three tables joined by index: a bag slot names an equipment record,
 * and a worn position names a record too. Server messages overwrite parts of these tables, and the
 * lookups follow the indexes from one to another. Negative numbers mean empty throughout, and
 * filled slots are expected to run from slot 0 without gaps.
 */
#include "model/PlayerBagInfo.h"

#include <cstddef>

#include "net/MsgRead.h"

namespace {
bool IsSlot(int i) { return i >= 0 && i < MAX_BAG_ITEM; }
bool IsPos(int i) { return i >= 0 && i < MAX_EQUIP_POS; }
}  // namespace

void PlayerBagInfo::Clear() {
  for (auto& s : m_BagItem) s.Clear();
  for (auto& e : m_EquipData) e.Clear();
  // Not 0, which is a valid record index.
  m_nEquip.fill(-1);
}

void PlayerBagInfo::onRecBagInfo(CBombMessage& msg) {
  const auto bag = ReadBody<MSG_STOC_Player_Bag>(msg);
  const int start = bag.first;
  // Stops at the last slot, and where the body ends: slots the message does
  // not reach keep their content.
  for (int k = 0; k < static_cast<int>(bag.slots.size()); ++k) {
    const long slot = static_cast<long>(start) + k;
    if (slot >= MAX_BAG_ITEM) break;
    SBagItem item;
    item.m_nItemID = bag.slots[static_cast<size_t>(k)].item;
    item.m_nCount = bag.slots[static_cast<size_t>(k)].count;
    item.m_nEquipID = bag.slots[static_cast<size_t>(k)].equip;
    // Entries before slot 0 are skipped but still counted: with a start of -2, the third entry
    // lands in slot 0.
    if (slot >= 0) m_BagItem[static_cast<size_t>(slot)] = item;
  }
}

void PlayerBagInfo::onRecBagEquipInfo(CBombMessage& msg) {
  const auto got = ReadBody<MSG_STOC_Player_BagEquip>(msg);
  const int index = got.index;
  SPlayerEquipData e;
  e.m_nEquipID = got.equipId;
  e.m_bFlag1 = got.flag1 != 0;
  e.m_bFlag2 = got.flag2 != 0;
  // The price field carries the message's grade, so the price getters below return grades.
  e.m_nPrice = got.grade;
  e.m_nDurability = got.durability;
  e.m_nAttribType = got.attribType;
  e.m_nAttribValue = got.attribValue;
  SetAddProperties(e.m_AddProperty, got.add);
  if (IsSlot(index)) m_EquipData[static_cast<size_t>(index)] = e;
}

void PlayerBagInfo::onRecPlayerEquip(CBombMessage& msg) {
  const auto worn = ReadBody<MSG_STOC_Player_Equip>(msg);
  for (size_t k = 0; k < m_nEquip.size(); ++k) m_nEquip[k] = worn.index[k];
}

void PlayerBagInfo::onRecItemSet(CBombMessage& msg) {
  const auto set = ReadBody<MSG_STOC_Item_Set>(msg);
  const int slot = set.slot;
  SBagItem item;
  item.m_nItemID = set.item.item;
  item.m_nCount = set.item.count;
  item.m_nEquipID = set.item.equip;
  if (IsSlot(slot)) m_BagItem[static_cast<size_t>(slot)] = item;
}

// `index` is stored unchecked, so readers test it before using it; -1 leaves the position empty.
void PlayerBagInfo::EquipSet(int position, int index) {
  if (IsPos(position)) m_nEquip[static_cast<size_t>(position)] = index;
}

void PlayerBagInfo::SetEquipDurability(int index, int value) {
  if (IsSlot(index)) m_EquipData[static_cast<size_t>(index)].m_nDurability = value;
}

// Only bag slots shift; equipment records stay where they are, so the indexes held by other slots
// and worn positions remain right.
void PlayerBagInfo::DelItem(int slot) {
  if (!IsSlot(slot)) return;
  const int equip = m_BagItem[static_cast<size_t>(slot)].m_nEquipID;
  if (IsSlot(equip)) m_EquipData[static_cast<size_t>(equip)].Clear();
  m_BagItem[static_cast<size_t>(slot)].Clear();
  // Keep the filled slots contiguous from slot 0.
  for (size_t i = static_cast<size_t>(slot); i + 1 < MAX_BAG_ITEM; ++i) {
    // The first empty slot ends the move. With slots 0 to 3 filled, deleting 1 copies 2 to 1 and 3
    // to 2, then clears 3.
    if (m_BagItem[i + 1].m_nItemID < 0) {
      m_BagItem[i].Clear();
      break;
    }
    m_BagItem[i] = m_BagItem[i + 1];
  }
  // In a full bag the loop never meets an empty slot, and the last item would otherwise appear
  // twice.
  m_BagItem[MAX_BAG_ITEM - 1].Clear();
}

// Points into the table itself: after DelItem the same pointer may show the item that moved up.
SBagItem* PlayerBagInfo::GetBagItemByIndex(int slot) {
  return IsSlot(slot) ? &m_BagItem[static_cast<size_t>(slot)] : nullptr;
}

SBagItem* PlayerBagInfo::GetBagItemByEquipID(int index) {
  if (index < 0) return nullptr;  // -1 is "no record", not a record to find
  for (auto& s : m_BagItem)
    if (s.m_nEquipID == index) return &s;
  return nullptr;
}

SPlayerEquipData* PlayerBagInfo::GetBagEquip(int id) {
  if (id < 0) return nullptr;  // would find the first free record
  for (auto& e : m_EquipData)
    if (e.m_nEquipID == id) return &e;
  return nullptr;
}

int PlayerBagInfo::GetEquipIndex(int position) const {
  return IsPos(position) ? m_nEquip[static_cast<size_t>(position)] : -1;
}

// The answer is 1 or -1, never 0, so compare it with 1; used as a plain condition it is always
// true.
int PlayerBagInfo::EquipIsUse(int index) const {
  if (index < 0) return -1;
  for (int e : m_nEquip)
    if (e == index) return 1;
  return -1;
}

// Position 0 holds the weapon. Its record has no item number, so that comes from the bag slot
// naming the record.
int PlayerBagInfo::GetWeapon() {
  const int weapon = m_nEquip[0];
  if (weapon < 0) return -1;
  const SBagItem* slot = GetBagItemByEquipID(weapon);
  return slot ? slot->m_nItemID : -1;
}

int PlayerBagInfo::GetWeaponPrice() const {
  const int weapon = m_nEquip[0];
  return IsSlot(weapon) ? m_EquipData[static_cast<size_t>(weapon)].m_nPrice : -1;
}

int PlayerBagInfo::GetEquipPrice(int id) {
  const SPlayerEquipData* e = GetBagEquip(id);
  return e ? e->m_nPrice : -1;
}

int PlayerBagInfo::GetEquipNub(int item, int grade) const {
  int n = 0;
  for (const auto& s : m_BagItem) {
    // Items without an equipment record have no grade to compare.
    if (s.m_nItemID != item || !IsSlot(s.m_nEquipID)) continue;
    // Worn pieces are left out: of three matching pieces with one worn, the result is 2.
    if (m_EquipData[static_cast<size_t>(s.m_nEquipID)].m_nPrice == grade && EquipIsUse(s.m_nEquipID) != 1) ++n;
  }
  return n;
}

// The first empty slot's index equals the number of filled slots only while there are no gaps,
// which DelItem preserves.
int PlayerBagInfo::GetItemNub() const {
  for (size_t i = 0; i < m_BagItem.size(); ++i)
    if (m_BagItem[i].m_nItemID < 0) return static_cast<int>(i);
  return MAX_BAG_ITEM;
}
