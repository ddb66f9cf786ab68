/*
 * Runs the table loaders over small fixture files and in-memory files to pin down how they treat
 * damaged, oversized and unusual input. Tests that call a Load...Bin method pass a full fixture
 * path, while tests that call Build go through the installed file service, so they swap that
 * service first. The rules checked are that a table builds once until released, that counts are
 * held to the capacity, that texts end inside their fields, and that lookups outside the data
 * return a defined empty answer. The fixture class restores the file service after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/LibMngData.h"
#include "engine/Log.h"
#include "tests/unit/data/DataTestSupport.h"

using datatest::Fixture;

namespace {

class DataTables : public datatest::WithAssets {};

}  // namespace

TEST_F(DataTables, MissingEmptyAndCountOnlyFiles) {
  struct Case {
    const char* file;
    bool loads;
  };
  // The dividing line is whether there is anything to read: a missing or empty file fails, while a
  // file with some bytes but no usable count loads as a table of no rows.
  const Case cases[] = {{"missing.dat", false}, {"empty.dat", false}, {"count_zero.dat", true},
                        {"count_cut.dat", true}, {"count_negative.dat", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Fixture(c.file);
    // Fresh tables on each pass, so nothing loaded from one file can hide what the next one does.
    MapDataLib map;
    ExpDataLib exp;
    ItemDataLib item;
    MonsterDataLib monster;
    BufferDataLib buffer;
    ShopDataLib shop;
    EXPECT_EQ(map.LoadMapLibDataBin(path.c_str()), c.loads);
    EXPECT_EQ(exp.LoadExpDataBin(path.c_str()), c.loads);
    EXPECT_EQ(item.LoadItemDataBin(path.c_str()), c.loads);
    EXPECT_EQ(monster.LoadMonsterDataBin(path.c_str()), c.loads);
    EXPECT_EQ(buffer.LoadBufferDataBin(path.c_str()), c.loads);
    EXPECT_EQ(shop.LoadShopLibDataBin(path.c_str()), c.loads);
    EXPECT_EQ(map.m_nMapCount + exp.m_nLVCount + item.m_nItemCount + monster.m_nMonsterNub +
                  buffer.m_nBufferCount + shop.m_nShopCount,
              0);
    EXPECT_EQ(map.m_MapData[0].m_nID, -1);  // nothing stored from the negative count's row
    // Unfilled rows carry id -1, so a plain id comparison would hand one of them out.
    EXPECT_EQ(item.GetItemData(-1), nullptr);
    EXPECT_EQ(exp.GetExpByLV(1), 0u);
  }
  MapDataLib map;
  EXPECT_FALSE(map.LoadMapLibDataBin(nullptr));
}

TEST_F(DataTables, BuildFindsTheFileThroughTheSearchPathOnce) {
  auto files = std::make_shared<eng::MemoryFileAccess>();
  UseMemory(files);
  ShopDataLib shop;
  // A failed Build leaves the table unbuilt and free to try again; this same object builds below
  // once its file exists.
  EXPECT_EQ(shop.Build(), 0);  // no file
  EXPECT_FALSE(shop.IsBuild());

  UseFolder(datatest::FixtureDir() / "missing-folder");
  MapDataLib map;
  EXPECT_EQ(map.Build(), 0);

  // An empty table file builds: the table is empty but built.
  auto onlyCount = std::make_shared<eng::MemoryFileAccess>();
  // Four zero bytes are a complete file: a row count of 0 and no rows.
  onlyCount->add("ShopData.dat", eng::Bytes{0, 0, 0, 0});
  UseMemory(onlyCount);
  EXPECT_EQ(shop.Build(), 1);
  EXPECT_TRUE(shop.IsBuild());
  // Build returns 0 both for a failure and for a repeat, so IsBuild is what tells the two apart.
  EXPECT_EQ(shop.Build(), 0);  // second time: nothing
  shop.Release();
  EXPECT_FALSE(shop.IsBuild());
}

TEST_F(DataTables, EveryTableBuildsOnceFromItsOwnFileAndNamesAMissingOne) {
  // The lambdas in the cases hold libs by reference, so it is declared before them and outlives
  // them.
  auto libs = std::make_unique<LibMngData>();
  struct Case {
    const char* file;
    std::function<int()> build;
    std::function<int()> isBuild;
  };
  const Case cases[] = {
      {"MapData.dat", [&] { return libs->m_MapDataLib.Build(); }, [&] { return libs->m_MapDataLib.IsBuild(); }},
      {"ExpData.dat", [&] { return libs->m_ExpDataLib.Build(); }, [&] { return libs->m_ExpDataLib.IsBuild(); }},
      {"ItemData.dat", [&] { return libs->m_ItemDataLib.Build(); }, [&] { return libs->m_ItemDataLib.IsBuild(); }},
      {"MonsterData.dat", [&] { return libs->m_MonsterDataLib.Build(); },
       [&] { return libs->m_MonsterDataLib.IsBuild(); }},
      {"BufferData.dat", [&] { return libs->m_BufferDataLib.Build(); },
       [&] { return libs->m_BufferDataLib.IsBuild(); }},
      {"ShopData.dat", [&] { return libs->m_ShopDataLib.Build(); }, [&] { return libs->m_ShopDataLib.IsBuild(); }},
  };
  std::vector<std::string> lines;
  // The sink writes into the local lines, so the previous one must be back before this function
  // ends. The loop uses EXPECT and not ASSERT, so a failed check cannot return past that restore.
  auto previous = eng::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Drops the messages of the previous table, so the line searched for below belongs to this
    // one.
    lines.clear();
    UseMemory(std::make_shared<eng::MemoryFileAccess>());
    EXPECT_EQ(c.build(), 0);
    EXPECT_FALSE(c.isBuild());
    // Matches a whole log line, for example "load MapData.dat failed".
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("load ") + c.file + " failed"), lines.end());

    auto onlyCount = std::make_shared<eng::MemoryFileAccess>();
    // The file exists under this one name, so a table that asked for another table's file would
    // fail to build.
    onlyCount->add(c.file, eng::Bytes{0, 0, 0, 0});
    UseMemory(onlyCount);
    EXPECT_EQ(c.build(), 1);
    EXPECT_TRUE(c.isBuild());
    EXPECT_EQ(c.build(), 0);
  }
  eng::SetLogSink(previous);
}

TEST_F(DataTables, MapRowsByPositionWithAShortFile) {
  MapDataLib map;
  ASSERT_TRUE(map.LoadMapLibDataBin(Fixture("map_short.dat").c_str()));
  // The count is the one the file states, even though the data runs out inside the third row.
  EXPECT_EQ(map.m_nMapCount, 3);
  EXPECT_STREQ(map.GetMapNameByID(0), "北方森林");
  EXPECT_STREQ(map.m_MapData[0].m_szPos, "p0");
  EXPECT_EQ(map.m_MapData[0].m_nValue, 7);
  EXPECT_STREQ(map.GetMapNameByID(1), "Area1");
  // The cut last row keeps what the file had, zeros for the rest.
  EXPECT_EQ(map.m_MapData[2].m_nID, 2);
  // The file ends two bytes into this name; the zeros that fill the rest of the row also terminate
  // the text.
  EXPECT_STREQ(map.GetMapNameByID(2), "Ar");
  EXPECT_STREQ(map.m_MapData[2].m_szPos, "");
  EXPECT_EQ(map.m_MapData[2].m_nValue, 0);
  // Rows not loaded give an empty name, outside the table null.
  ASSERT_NE(map.GetMapNameByID(5), nullptr);
  EXPECT_STREQ(map.GetMapNameByID(5), "");
  EXPECT_STREQ(map.GetMapNameByID(19), "");
  // The table has 20 places, so 19 is the last valid position and 20 the first one outside.
  EXPECT_EQ(map.GetMapNameByID(20), nullptr);
  EXPECT_EQ(map.GetMapNameByID(-1), nullptr);
}

TEST_F(DataTables, CountsAboveCapacityStoreTheCapacity) {
  // Has to exist before the load, because it collects log lines from its construction onwards.
  datatest::LogCapture log;
  MapDataLib map;
  ASSERT_TRUE(map.LoadMapLibDataBin(Fixture("map_over.dat").c_str()));
  // The file claims 25 rows and the table holds 20, so rows 0 to 19 are kept and the surplus is
  // reported in the log.
  EXPECT_EQ(map.m_nMapCount, MAX_MAP_COUNT);
  EXPECT_STREQ(map.GetMapNameByID(19), "A19");
  EXPECT_TRUE(log.Contains("claims 25 rows"));

  ExpDataLib exp;
  ASSERT_TRUE(exp.LoadExpDataBin(Fixture("exp_over.dat").c_str()));
  EXPECT_EQ(exp.m_nLVCount, MAX_EXP_COUNT);
  EXPECT_EQ(exp.GetExpByLV(100), 1000u);
  // Level 100 is the last row of the full table; 101 is outside and gives 0 without reading past
  // the array.
  EXPECT_EQ(exp.GetExpByLV(101), 0u);

  // Count 1000 with two rows: the capacity, and zero fields past the end.
  ShopDataLib shop;
  ASSERT_TRUE(shop.LoadShopLibDataBin(Fixture("shop_over.dat").c_str()));
  EXPECT_EQ(shop.m_nShopCount, MAX_SHOP_NUB);
  EXPECT_EQ(shop.m_ShopData[1].m_nItemID, 10001);
  // This row counts as loaded although the file had ended, so its id is 0. A row beyond the count
  // keeps the empty id -1 instead.
  EXPECT_EQ(shop.m_ShopData[2].m_nShopID, 0);
  EXPECT_EQ(shop.m_ShopData[59].m_nPrice, 0);
}

TEST_F(DataTables, FullWidthTextsEndInsideTheirFieldAndKeepAlignment) {
  MapDataLib map;
  ASSERT_TRUE(map.LoadMapLibDataBin(Fixture("map_fullwidth.dat").c_str()));
  // The text fills its whole 32-byte field with no terminator, so the last byte is given up for
  // one and 31 remain.
  EXPECT_EQ(std::strlen(map.GetMapNameByID(0)), 31u);
  EXPECT_EQ(std::string(map.m_MapData[0].m_szPos), std::string(15, 'P'));
  // This number is stored after the texts. It reads correctly only if the loader steps over the
  // full field width and not the shortened text.
  EXPECT_EQ(map.m_MapData[0].m_nValue, 9);

  ItemDataLib item;
  ASSERT_TRUE(item.LoadItemDataBin(Fixture("item.dat").c_str()));
  EXPECT_EQ(std::string(item.GetItemName(5)), std::string(31, 'N'));
  EXPECT_EQ(std::string(item.GetItemData(5)->m_szDesc), std::string(127, 'D'));
}

TEST_F(DataTables, ExpByPositionNotByStoredLevel) {
  ExpDataLib exp;
  ASSERT_TRUE(exp.LoadExpDataBin(Fixture("exp.dat").c_str()));
  EXPECT_EQ(exp.m_nLVCount, 3);
  // The first row says level 7 yet answers for level 1: the lookup uses row lv - 1 and ignores the
  // stored level. Level 3 therefore reads index 2, which holds 600.
  EXPECT_EQ(exp.m_ExpData[0].m_nLV, 7);
  EXPECT_EQ(exp.GetExpByLV(1), 100u);
  EXPECT_EQ(exp.GetExpByLV(3), 600u);
  // Level 0 would be index -1, so it has to be refused before the array is read.
  EXPECT_EQ(exp.GetExpByLV(0), 0u);
  EXPECT_EQ(exp.GetExpByLV(4), 0u);
  EXPECT_EQ(exp.GetExpByLV(-1), 0u);
}

TEST_F(DataTables, ItemLookups) {
  ItemDataLib item;
  ASSERT_TRUE(item.LoadItemDataBin(Fixture("item.dat").c_str()));
  ASSERT_EQ(item.m_nItemCount, 4);
  const SItemData* sword = item.GetItemData(10260);
  ASSERT_NE(sword, nullptr);
  // Comparing addresses shows which of the two rows was found, which equal ids could not.
  EXPECT_EQ(sword, &item.m_ItemData[0]);  // the first of two rows with this id
  EXPECT_STREQ(sword->m_szName, "铁剑");
  EXPECT_EQ(sword->m_nType, 1);
  EXPECT_EQ(sword->m_nValue0, 5);
  EXPECT_EQ(sword->m_nValue1[3], 4);
  EXPECT_EQ(sword->m_nEquipType, 2);
  EXPECT_EQ(sword->m_nEquipPos, 0);
  EXPECT_EQ(sword->m_nAttribValue, 35);
  EXPECT_STREQ(sword->m_szDesc, "sharp");
  EXPECT_EQ(item.GetItemType(10260), 1);
  EXPECT_STREQ(item.GetItemName(10001), "Bread");
  EXPECT_EQ(item.GetItemType(10001), 2);
  // An unknown id gives null for the row and the name and -1 for the type, so callers must test
  // before use.
  EXPECT_EQ(item.GetItemData(424242), nullptr);
  EXPECT_EQ(item.GetItemName(424242), nullptr);
  EXPECT_EQ(item.GetItemType(424242), -1);
  EXPECT_EQ(item.GetItemData(-1), nullptr);  // the empty rows' id is never found
  EXPECT_EQ(item.GetItemByIndex(2)->m_nType, 3);
  // The limit is the number of loaded rows, here 4, so empty rows past it cannot be reached by
  // index.
  EXPECT_EQ(item.GetItemByIndex(4), nullptr);
  EXPECT_EQ(item.GetItemByIndex(-1), nullptr);
}

TEST_F(DataTables, AShortItemRowKeepsEmptyValuesPastTheEnd) {
  ItemDataLib item;
  ASSERT_TRUE(item.LoadItemDataBin(Fixture("item_short.dat").c_str()));
  // The second row is cut after 100 bytes but still counts, and it is found by its id like a whole
  // one.
  EXPECT_EQ(item.m_nItemCount, 2);
  const SItemData* part = item.GetItemData(2);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part->m_szName, "Part");
  EXPECT_EQ(part->m_nEquipPos, 2);      // byte 64, inside the 100 bytes
  EXPECT_EQ(part->m_nAttribValue, 50);  // byte 84, inside
  EXPECT_STREQ(part->m_szDesc, "");     // bytes 120-247, past the end
  EXPECT_STREQ(item.GetItemName(1), "Full");
}

TEST_F(DataTables, MonsterBuffAndShopRows) {
  MonsterDataLib monster;
  ASSERT_TRUE(monster.LoadMonsterDataBin(Fixture("monster.dat").c_str()));
  EXPECT_EQ(monster.m_nMonsterNub, 2);
  EXPECT_STREQ(monster.GetMonName(1), "野狼");
  EXPECT_STREQ(monster.m_MonsterData[0].m_szText, "weapon");
  EXPECT_STREQ(monster.m_MonsterData[0].m_szDesc, "grey");
  EXPECT_EQ(monster.m_MonsterData[0].m_nValue3, 77);
  // Two rows are loaded, yet id 2 is unknown: names are found by the stored id and not by
  // position.
  EXPECT_EQ(monster.GetMonName(2), nullptr);

  BufferDataLib buffer;
  ASSERT_TRUE(buffer.LoadBufferDataBin(Fixture("buffer.dat").c_str()));
  const SBufferLib* power = buffer.GetBufferLibByItemID(10300);
  ASSERT_NE(power, nullptr);
  EXPECT_STREQ(power->m_szName, "Power");
  EXPECT_STREQ(power->m_szDesc, "strong");
  // The key is the id of the item that gives the buff, such as 10300 above.
  EXPECT_EQ(buffer.GetBufferLibByItemID(1), nullptr);

  ShopDataLib shop;
  ASSERT_TRUE(shop.LoadShopLibDataBin(Fixture("shop.dat").c_str()));
  ASSERT_EQ(shop.m_nShopCount, 3);
  EXPECT_EQ(shop.m_ShopData[1].m_nShopID, 2);
  EXPECT_EQ(shop.m_ShopData[1].m_nPage, 1);
  EXPECT_EQ(shop.m_ShopData[1].m_nItemID, 10001);
  EXPECT_EQ(shop.m_ShopData[1].m_nPrice, 50);
  EXPECT_EQ(shop.m_ShopData[3].m_nShopID, -1);  // beyond the count: empty
}

TEST_F(DataTables, LibMngDataLoadsWhatItCanAndReleases) {
  // Only two of the seven files exist: the others stay empty, Build still succeeds.
  auto files = std::make_shared<eng::MemoryFileAccess>();
  const auto bytes = [](const std::string& name) {
    // Reads the fixture straight from disk, independent of the installed file service, so its
    // bytes can be served under the packaged name.
    eng::DiskFileAccess disk({datatest::FixtureDir()});
    return disk.readBinary(disk.fullPath(name));
  };
  files->add("ItemData.dat", bytes("item.dat"));
  files->add("MapData.dat", bytes("map_short.dat"));
  UseMemory(files);
  auto lib = std::make_unique<LibMngData>();
  // Build reports success although most tables found no file; a caller that needs one table must
  // ask that table.
  EXPECT_EQ(lib->Build(), 1);
  EXPECT_TRUE(lib->IsBuild());
  EXPECT_TRUE(lib->m_ItemDataLib.IsBuild());
  EXPECT_TRUE(lib->m_MapDataLib.IsBuild());
  EXPECT_FALSE(lib->m_ShopDataLib.IsBuild());
  EXPECT_FALSE(lib->m_ServerListDataLib.IsBuild() && lib->m_ServerListDataLib.m_nServerCount > 0);
  EXPECT_EQ(lib->m_ServerListDataLib.m_nServerCount, 0);
  EXPECT_NE(lib->m_ItemDataLib.GetItemData(10260), nullptr);
  // Already built, so nothing is loaded again and the tables keep their rows.
  EXPECT_EQ(lib->Build(), 0);

  lib->Release();
  EXPECT_FALSE(lib->IsBuild());
  // Release empties the rows as well as the flag, so lookups after it answer as they do for a
  // table that was never loaded.
  EXPECT_EQ(lib->m_ItemDataLib.m_nItemCount, 0);
  EXPECT_EQ(lib->m_ItemDataLib.GetItemData(10260), nullptr);
  EXPECT_STREQ(lib->m_MapDataLib.GetMapNameByID(0), "");
  lib->Release();  // not built: nothing
}
