// Any bytes as each of the six table files: loading and every lookup must stay
// inside the tables, and every text must end inside its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "data/LibMngData.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The array form takes N from the field's own type. strnlen returns N when there is no terminator,
// so a 32-byte field passes with at most 31 characters.
template <size_t N>
void CheckText(const char (&field)[N]) {
  if (strnlen(field, N) >= N) std::abort();
}

// Lookups return a bare pointer, so the caller supplies the field size; a null result passes.
void CheckText(const char* text, size_t cap) {
  if (text && strnlen(text, cap) >= cap) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto files = fuzz::QuietMemoryFiles();
  files->add("t.dat", eng::Bytes(data, data + size));
  const char* path = "mem:/t.dat";
  // Kept across inputs, so each load runs on tables that earlier inputs have already been loaded
  // into.
  static auto lib = std::make_unique<LibMngData>();

  MapDataLib& map = lib->m_MapDataLib;
  map.LoadMapLibDataBin(path);
  if (map.m_nMapCount < 0 || map.m_nMapCount > MAX_MAP_COUNT) std::abort();
  // Starts below zero and ends past MAX_MAP_COUNT, so IDs outside the table are looked up too.
  for (int id = -2; id <= MAX_MAP_COUNT + 1; ++id) CheckText(map.GetMapNameByID(id), 32);
  // Walks the whole array, not just m_nMapCount rows, so unused rows must be terminated as well.
  for (const auto& row : map.m_MapData) CheckText(row.m_szPos);

  ExpDataLib& exp = lib->m_ExpDataLib;
  exp.LoadExpDataBin(path);
  if (exp.m_nLVCount < 0 || exp.m_nLVCount > MAX_EXP_COUNT) std::abort();
  for (int lv = -1; lv <= MAX_EXP_COUNT + 1; ++lv) (void)exp.GetExpByLV(lv);

  ItemDataLib& item = lib->m_ItemDataLib;
  item.LoadItemDataBin(path);
  if (item.m_nItemCount < 0 || item.m_nItemCount > MAX_ITEM_NUM) std::abort();
  // Tries one index beyond each end; with no items loaded, that still means -1 and 0.
  for (int i = -1; i <= item.m_nItemCount; ++i) {
    const SItemData* row = item.GetItemByIndex(i);
    if (!row) continue;
    CheckText(row->m_szName);
    CheckText(row->m_szDesc);
    // An ID read from a loaded row must be found again. Duplicate IDs could lead to another row,
    // so only null fails.
    if (item.GetItemData(row->m_nID) == nullptr) std::abort();
    CheckText(item.GetItemName(row->m_nID), 32);
    (void)item.GetItemType(row->m_nID);
  }

  MonsterDataLib& monster = lib->m_MonsterDataLib;
  monster.LoadMonsterDataBin(path);
  if (monster.m_nMonsterNub < 0 || monster.m_nMonsterNub > MAX_MONSTER_NUB) std::abort();
  for (int i = 0; i < monster.m_nMonsterNub; ++i) {
    CheckText(monster.GetMonName(monster.m_MonsterData[i].m_nID), 32);
    CheckText(monster.m_MonsterData[i].m_szText);
    CheckText(monster.m_MonsterData[i].m_szDesc);
  }

  BufferDataLib& buffer = lib->m_BufferDataLib;
  buffer.LoadBufferDataBin(path);
  if (buffer.m_nBufferCount < 0 || buffer.m_nBufferCount > MAX_BUFFER_NUB) std::abort();
  for (int i = 0; i < buffer.m_nBufferCount; ++i) {
    const SBufferLib* row = buffer.GetBufferLibByItemID(buffer.m_BufferData[i].m_nItemID);
    if (!row) std::abort();
    CheckText(row->m_szName);
    CheckText(row->m_szDesc);
  }

  ShopDataLib& shop = lib->m_ShopDataLib;
  shop.LoadShopLibDataBin(path);
  if (shop.m_nShopCount < 0 || shop.m_nShopCount > MAX_SHOP_NUB) std::abort();
  return 0;
}
