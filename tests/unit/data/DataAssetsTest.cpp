// The packaged tables as the build writes them: sizes match the row layouts
// the loaders read, and the rows the game relies on are there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "data/LibMngData.h"
#include "data/NameRandData.h"
#include "data/ReadXml.h"
#include "tests/unit/data/DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Base for the tests over the packaged files. The inherited m_Scope puts the file service back
// after each test, so the folder chosen here does not leak into other tests.
class PackagedData : public datatest::WithAssets {
 protected:
  // Replaces the base SetUp, so names resolve in the packaged asset folder and not among the
  // fixtures.
  void SetUp() override { UseFolder(datatest::AssetDir()); }

  // The file's size must be exactly a count followed by count rows.
  static void ExpectLayout(const char* file, int count, int rowSize) {
    // A failed ASSERT here returns from this helper alone; the calling test carries on with its
    // next check.
    const fs::path path = datatest::AssetDir() / file;
    ASSERT_TRUE(fs::exists(path)) << path << " (built by target lw_assets)";
    // The leading 4 bytes are the row count. Widening count first keeps the product out of int
    // arithmetic.
    EXPECT_EQ(fs::file_size(path), 4u + static_cast<uintmax_t>(count) * rowSize) << file;
  }
};

}  // namespace

TEST_F(PackagedData, EveryTableLoadsWithExactRowSizes) {
  auto lib = std::make_unique<LibMngData>();
  ASSERT_EQ(lib->Build(), 1);
  // Build returns 1 even when table files are missing, so its result proves nothing about a single
  // table and each one is asked in turn.
  ASSERT_TRUE(lib->m_MapDataLib.IsBuild());
  ASSERT_TRUE(lib->m_ExpDataLib.IsBuild());
  ASSERT_TRUE(lib->m_ItemDataLib.IsBuild());
  ASSERT_TRUE(lib->m_MonsterDataLib.IsBuild());
  ASSERT_TRUE(lib->m_BufferDataLib.IsBuild());
  ASSERT_TRUE(lib->m_ShopDataLib.IsBuild());
  // The count comes from the loader, which caps it at the table's capacity. A map file of 25 rows
  // would load as 20 and then be larger than 4 + 20 * MAP_ROW_SIZE, so a table that has outgrown
  // its array fails here too.
  ExpectLayout("MapData.dat", lib->m_MapDataLib.m_nMapCount, MAP_ROW_SIZE);
  ExpectLayout("ExpData.dat", lib->m_ExpDataLib.m_nLVCount, EXP_ROW_SIZE);
  ExpectLayout("ItemData.dat", lib->m_ItemDataLib.m_nItemCount, ITEM_ROW_SIZE);
  ExpectLayout("MonsterData.dat", lib->m_MonsterDataLib.m_nMonsterNub, MONSTER_ROW_SIZE);
  ExpectLayout("BufferData.dat", lib->m_BufferDataLib.m_nBufferCount, BUFFER_ROW_SIZE);
  ExpectLayout("ShopData.dat", lib->m_ShopDataLib.m_nShopCount, SHOP_ROW_SIZE);
  EXPECT_GT(lib->m_ItemDataLib.m_nItemCount, 0);
  EXPECT_GT(lib->m_MonsterDataLib.m_nMonsterNub, 0);
  EXPECT_GT(lib->m_BufferDataLib.m_nBufferCount, 0);
  EXPECT_GT(lib->m_ShopDataLib.m_nShopCount, 0);
}

TEST_F(PackagedData, TwentyMapAreasWithNamesAndIdsByPosition) {
  MapDataLib map;
  ASSERT_EQ(map.Build(), 1);
  ASSERT_EQ(map.m_nMapCount, MAX_MAP_COUNT);
  for (int id = 0; id < MAX_MAP_COUNT; ++id) {
    // Names are fetched by position, so the stored id has to equal the row index or an id would
    // show another area's name.
    EXPECT_EQ(map.m_MapData[id].m_nID, id);
    // Null would crash strlen below, hence ASSERT. A row that was not loaded gives an empty name
    // instead, which the length check catches.
    ASSERT_NE(map.GetMapNameByID(id), nullptr);
    EXPECT_GT(std::strlen(map.GetMapNameByID(id)), 0u) << id;
  }
}

TEST_F(PackagedData, ExperienceCurveAndItems) {
  ExpDataLib exp;
  ASSERT_EQ(exp.Build(), 1);
  ASSERT_GT(exp.m_nLVCount, 1);
  // Levels start at 1. Zero is also the answer for a level outside the table, so a zero inside the
  // curve could not be told from its end.
  for (int lv = 1; lv <= exp.m_nLVCount; ++lv) EXPECT_GT(exp.GetExpByLV(lv), 0u) << lv;
  EXPECT_EQ(exp.GetExpByLV(exp.m_nLVCount + 1), 0u);

  ItemDataLib item;
  ASSERT_EQ(item.Build(), 1);
  const SItemData* pack = item.GetItemData(10260);  // the tutorial's supply pack
  ASSERT_NE(pack, nullptr);
  EXPECT_GT(std::strlen(pack->m_szName), 0u);
  EXPECT_GT(std::strlen(pack->m_szDesc), 0u);
  // Every piece of equipment has a slot 0..4 and a weapon kind for weapons.
  int equipment = 0;
  // Walks by index and not by id, so a row hidden behind an earlier one with the same id is
  // checked as well.
  for (int i = 0; i < item.m_nItemCount; ++i) {
    const SItemData* row = item.GetItemByIndex(i);
    EXPECT_GT(std::strlen(row->m_szName), 0u) << row->m_nID;
    // Type 1 marks equipment; the slot and weapon rules below do not apply to other types.
    if (row->m_nType != 1) continue;
    ++equipment;
    EXPECT_GE(row->m_nEquipPos, 0) << row->m_nID;
    EXPECT_LE(row->m_nEquipPos, 4) << row->m_nID;
    if (row->m_nEquipPos == 0) {
      EXPECT_GE(row->m_nEquipType, 0) << row->m_nID;
      EXPECT_LE(row->m_nEquipType, 3) << row->m_nID;
    }
  }
  // Without this the slot checks would pass on a table that holds no equipment.
  EXPECT_GT(equipment, 0);
}

TEST_F(PackagedData, ShopOffersSellKnownItemsAndBuffsComeFromItems) {
  auto lib = std::make_unique<LibMngData>();
  ASSERT_EQ(lib->Build(), 1);
  const ShopDataLib& shop = lib->m_ShopDataLib;
  for (int i = 0; i < shop.m_nShopCount; ++i) {
    const SShopLib& offer = shop.m_ShopData[i];
    EXPECT_NE(lib->m_ItemDataLib.GetItemData(offer.m_nItemID), nullptr) << offer.m_nShopID;
    EXPECT_TRUE(offer.m_nPage == 0 || offer.m_nPage == 1) << offer.m_nShopID;
    EXPECT_GT(offer.m_nPrice, 0) << offer.m_nShopID;
  }
  const BufferDataLib& buffs = lib->m_BufferDataLib;
  for (int i = 0; i < buffs.m_nBufferCount; ++i) {
    const SBufferLib& buff = buffs.m_BufferData[i];
    EXPECT_NE(lib->m_ItemDataLib.GetItemData(buff.m_nItemID), nullptr) << buff.m_nItemID;
    // Compares addresses: two rows with the same item id would get the same answer, and one of
    // them would not be itself.
    EXPECT_EQ(buffs.GetBufferLibByItemID(buff.m_nItemID), &buff);  // one buff per item
    EXPECT_GT(std::strlen(buff.m_szName), 0u);
  }
  for (int i = 0; i < lib->m_MonsterDataLib.m_nMonsterNub; ++i) {
    const SMonsterDataLib& m = lib->m_MonsterDataLib.m_MonsterData[i];
    EXPECT_STREQ(lib->m_MonsterDataLib.GetMonName(m.m_nID), m.m_szName);  // ids are unique
  }
}

TEST_F(PackagedData, NameFilesBuildAndPick) {
  auto names = std::make_unique<NameRandData>();
  ASSERT_TRUE(names->Build());
  ExpectLayout("NameMData.dat", names->m_nNameMCount, NAME_M_ROW_SIZE);
  ExpectLayout("NameXData.dat", names->m_nNameXCount, NAME_X_ROW_SIZE);
  ExpectLayout("LastWordsData.dat", names->m_nDescCount, DESC_ROW_SIZE);
  EXPECT_GT(names->m_nNameMCount, 0);
  EXPECT_GT(names->m_nNameXCount, 0);
  EXPECT_GT(names->m_nDescCount, 0);
  // The fixed seed makes the C library's 48-bit generator repeat its sequence from run to run.
  srand48(99);
  for (int i = 0; i < 50; ++i) {
    char name[32] = {};
    const char* x = names->GetNameXByIndex();
    const char* m = names->GetNameMByIndex();
    EXPECT_GT(std::strlen(x), 0u);
    EXPECT_GT(std::strlen(m), 0u);
    // Joined with the X part first. A pair too long for the buffer is cut to 31 bytes, which still
    // fails the limit of 15 below.
    std::snprintf(name, sizeof name, "%s%s", x, m);
    // The role-name field takes 15 bytes.
    EXPECT_LE(std::strlen(name), 15u) << name;
    EXPECT_GT(std::strlen(names->GetDescByIndex()), 0u);
  }
}

TEST_F(PackagedData, TextTableAndServerList) {
  ReadXml text;
  // The parser takes a path, so the packaged name is first resolved through the file service that
  // SetUp installed.
  ASSERT_TRUE(text.initHXmlParse(eng::Services::files().fullPath("commtext.xml").c_str()));
  EXPECT_GT(text.m_mapText.size(), 100u);
  for (const char* key : {"btn_ok", "tip_bag_full", "tip_server_no", "text_lv"}) {
    EXPECT_FALSE(text.GetText(key).empty()) << key;
  }
  // No text picks up the layout of the file around it.
  for (const auto& [key, value] : text.m_mapText) {
    EXPECT_EQ(value.find('\n'), std::string::npos) << key;
    EXPECT_NE(value.back(), ' ') << key;
  }

  ServerListDataLib servers;
  ASSERT_TRUE(servers.Build());
  ASSERT_GT(servers.m_nServerCount, 0);
  for (int i = 0; i < servers.m_nServerCount; ++i) {
    EXPECT_GT(std::strlen(servers.m_ServerList[i].m_szIP), 0u) << i;
    EXPECT_GT(std::strlen(servers.GetServerName(i)), 0u) << i;
    // Together with the next check this keeps the port within 1 to 65535.
    EXPECT_GT(servers.m_ServerList[i].m_nPort, 0) << i;
    EXPECT_LT(servers.m_ServerList[i].m_nPort, 65536) << i;
  }
}
