#pragma once
// The items. A file row is the record's bytes as they are.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int MAX_ITEM_NUM = 300;
constexpr int ITEM_ROW_SIZE = 248;  // bytes per row in ItemData.dat

struct SItemData {
  SItemData() { Clear(); }
  void Clear();

  int32_t m_nID;            //   0
  int32_t m_nType;          //   4: 1 equipment; the bag filters also use 2, 3, 4
  int32_t m_nValue0;        //   8: not used by the client
  char m_szName[32];        //  12
  int32_t m_nValue1[4];     //  44: not used by the client
  int32_t m_nEquipType;     //  60: weapon kind 0..3
  int32_t m_nEquipPos;      //  64: slot 0 weapon, 1 head, 2 clothes, 3 feet, 4 jewelry
  int32_t m_nValue2[4];     //  68: not used by the client
  int32_t m_nAttribValue;   //  84: attack, attack bonus % (jewelry) or defence
  int32_t m_nValue3[8];     //  88: not used by the client
  char m_szDesc[128];       // 120
};
static_assert(sizeof(SItemData) == ITEM_ROW_SIZE);
static_assert(offsetof(SItemData, m_szName) == 12 && offsetof(SItemData, m_nEquipType) == 60 &&
              offsetof(SItemData, m_nAttribValue) == 84 && offsetof(SItemData, m_szDesc) == 120);

class ItemDataLib {
 public:
  ItemDataLib() { Clear(); }

  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear();
  bool LoadItemDataBin(const char* path);

  // The first loaded row with this identifier, or null.
  const SItemData* GetItemData(int id) const;
  const char* GetItemName(int id) const;  // null when unknown
  int GetItemType(int id) const;          // -1 when unknown
  const SItemData* GetItemByIndex(int i) const;  // null outside 0..m_nItemCount-1

  int m_bBuild;
  int m_nItemCount;
  std::array<SItemData, MAX_ITEM_NUM> m_ItemData;
};
