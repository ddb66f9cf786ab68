#pragma once
// The client's copy of the bag and the worn equipment; every change follows
// a server message.
#include <array>
#include <cstddef>
#include <cstdint>

class CBombMessage;

enum { MAX_BAG_ITEM = 150, MAX_EQUIP_POS = 5 };
// A bag starts with 50 slots and each extension adds 10, up to its 150.
inline constexpr int kBagBaseSlots = 50;
inline constexpr int kBagSlotsPerAdd = 10;
inline constexpr int kMaxBagAddNub = (MAX_BAG_ITEM - kBagBaseSlots) / kBagSlotsPerAdd;

struct SAddProperty {
  int32_t m_nType = -1;  // -1: none
  int32_t m_nValue = 0;
  void Clear() {
    m_nType = -1;
    m_nValue = 0;
  }
};

// The extra attributes from a message body's entries ({type, value} each).
template <class Entries>
void SetAddProperties(std::array<SAddProperty, 3>& to, const Entries& from) {
  static_assert(std::tuple_size_v<Entries> == 3);
  for (std::size_t k = 0; k < to.size(); ++k) {
    to[k].m_nType = from[k].type;
    to[k].m_nValue = from[k].value;
  }
}

struct SBagItem {
  int32_t m_nItemID;  // negative: empty slot
  int32_t m_nCount;
  int32_t m_nEquipID;  // index of the equipment record; -1 for other items
  SBagItem() { Clear(); }
  void Clear() {
    m_nItemID = -1;
    m_nCount = 0;
    m_nEquipID = -1;
  }
};

struct SPlayerEquipData {
  // The record's own id, which is what GetBagEquip searches for; it is not the record's position
  // in m_EquipData.
  int32_t m_nEquipID;
  uint8_t m_bFlag1, m_bFlag2;
  int32_t m_nPrice;  // quality grade
  int32_t m_nDurability;
  int32_t m_nAttribType;
  int32_t m_nAttribValue;
  std::array<SAddProperty, 3> m_AddProperty;
  SPlayerEquipData() { Clear(); }
  void Clear() {
    m_nEquipID = -1;
    m_bFlag1 = m_bFlag2 = 0;
    m_nPrice = 0;
    m_nDurability = 0;
    m_nAttribType = -1;
    m_nAttribValue = 0;
    for (auto& p : m_AddProperty) p.Clear();
  }
};

class PlayerBagInfo {
 public:
  PlayerBagInfo() { Clear(); }
  void Clear();

  void onRecBagInfo(CBombMessage& msg);
  void onRecBagEquipInfo(CBombMessage& msg);
  void onRecPlayerEquip(CBombMessage& msg);
  void onRecItemSet(CBombMessage& msg);
  void EquipSet(int position, int index);
  void SetEquipDurability(int index, int value);
  void DelItem(int slot);

  // The pointers lead into the member arrays. DelItem shifts items between slots, so a pointer
  // kept across it may show a different item.
  SBagItem* GetBagItemByIndex(int slot);
  SBagItem* GetBagItemByEquipID(int index);
  SPlayerEquipData* GetBagEquip(int id);
  int GetEquipIndex(int position) const;
  int EquipIsUse(int index) const;
  int GetWeapon();
  int GetWeaponPrice() const;
  int GetEquipPrice(int id);
  int GetEquipNub(int item, int grade) const;
  int GetItemNub() const;

  std::array<SBagItem, MAX_BAG_ITEM> m_BagItem;
  std::array<SPlayerEquipData, MAX_BAG_ITEM> m_EquipData;
  // Indexes into m_EquipData by worn position, -1 for nothing worn; position 0 is the weapon.
  std::array<int32_t, MAX_EQUIP_POS> m_nEquip;
};
