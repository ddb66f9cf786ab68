/*
 * Exercises three tables of given names, surnames and last words that are loaded from binary files
 * and then picked from at random. A test either puts fixture bytes into an in-memory file store
 * under the packaged names and calls Build(), or loads a single file by its path. The picks draw
 * from the lrand48 sequence shared by the whole process, so the order of the calls decides the
 * results, and tests reseed with srand48 to replay the expected numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "data/NameRandData.h"
#include "tests/unit/data/DataTestSupport.h"

using datatest::Fixture;

namespace {

class NameTables : public datatest::WithAssets {
 protected:
  // The three packaged name files made of the given fixtures; null leaves one out.
  void UseNameFiles(const char* m, const char* x, const char* desc) {
    // A new store for each call, so a second call in one test starts without the files of the
    // first.
    auto files = std::make_shared<eng::MemoryFileAccess>();
    eng::DiskFileAccess disk({datatest::FixtureDir()});
    if (m) files->add("NameMData.dat", disk.readBinary(disk.fullPath(m)));
    if (x) files->add("NameXData.dat", disk.readBinary(disk.fullPath(x)));
    if (desc) files->add("LastWordsData.dat", disk.readBinary(disk.fullPath(desc)));
    UseMemory(files);
  }
};

}  // namespace

TEST_F(NameTables, BuildLoadsAllThreeAndStopsAtTheFirstMissing) {
  EXPECT_EQ(g_pNameRandData, nullptr);
  UseNameFiles("namem_x.dat", "namex_ab.dat", "desc_two.dat");
  auto names = std::make_unique<NameRandData>();
  ASSERT_TRUE(names->Build());
  EXPECT_TRUE(names->IsBuild());
  EXPECT_EQ(names->m_nNameMCount, 1);
  EXPECT_EQ(names->m_nNameXCount, 2);
  EXPECT_EQ(names->m_nDescCount, 2);
  EXPECT_EQ(names->m_NameM[0].m_nID, 1);
  EXPECT_STREQ(names->m_Desc[0].m_szDesc, "再见");
  // Build() reports false here although the tables are loaded, so false does not by itself mean
  // that there is no data.
  EXPECT_FALSE(names->Build());  // already built
  names->Release();
  EXPECT_FALSE(names->IsBuild());
  EXPECT_EQ(names->m_nNameXCount, 0);

  // Surnames missing: given names stay loaded, last words are never read.
  UseNameFiles("namem_x.dat", nullptr, "desc_two.dat");
  NameRandData partial;
  EXPECT_FALSE(partial.Build());
  EXPECT_FALSE(partial.IsBuild());
  EXPECT_EQ(partial.m_nNameMCount, 1);
  EXPECT_EQ(partial.m_nDescCount, 0);
}

TEST_F(NameTables, PicksFollowTheSharedGeneratorOneDrawEach) {
  UseNameFiles("namem_x.dat", "namex_ab.dat", "desc_two.dat");
  NameRandData names;
  ASSERT_TRUE(names.Build());
  // Seeding twice with the same value replays the sequence: the first pass records four draws, the
  // second lets the three picks consume them. If the next draw is then r4, the picks took exactly
  // three numbers.
  srand48(20240601);
  const long r1 = lrand48(), r2 = lrand48(), r3 = lrand48(), r4 = lrand48();
  srand48(20240601);
  const std::string surname = names.GetNameXByIndex();
  const std::string given = names.GetNameMByIndex();
  const std::string desc = names.GetDescByIndex();
  // The index is the draw modulo the row count: with two surnames an even draw gives row 0 and an
  // odd one row 1.
  EXPECT_EQ(surname, r1 % 2 == 0 ? "A" : "B");
  // With a single given name every draw ends at row 0, but r2 is still used up, which is why the
  // last words are checked against r3.
  EXPECT_EQ(given, "x");
  (void)r2;
  EXPECT_EQ(desc, r3 % 2 == 0 ? "再见" : "farewell");
  EXPECT_EQ(lrand48(), r4);

  // Surname first, then given name: always "Ax" or "Bx", both seen.
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    char name[32] = {};
    const char* x = names.GetNameXByIndex();
    const char* m = names.GetNameMByIndex();
    std::snprintf(name, sizeof name, "%s%s", x, m);
    seen.insert(name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Ax", "Bx"}));
}

TEST_F(NameTables, EmptyTablesPickAnEmptyTextAndStillDraw) {
  NameRandData names;  // nothing loaded
  srand48(7);
  const long r1 = lrand48(), r2 = lrand48(), r3 = lrand48(), r4 = lrand48();
  (void)r1;
  (void)r2;
  (void)r3;
  srand48(7);
  // An empty table gives "" and not null, so a caller can print the result unchecked. The draw
  // still happens, so missing tables do not shift the numbers later callers get.
  EXPECT_STREQ(names.GetNameXByIndex(), "");
  EXPECT_STREQ(names.GetNameMByIndex(), "");
  EXPECT_STREQ(names.GetDescByIndex(), "");
  EXPECT_EQ(lrand48(), r4);
}

TEST_F(NameTables, ShortFilesKeepTheirCountAndOverlongCountsStopAtCapacity) {
  NameRandData names;
  ASSERT_TRUE(names.LoadNameXDataBin(Fixture("namex_short.dat").c_str()));
  // The count is the one the file claims, not the number of rows present: row 3 is the last one
  // filled, yet picks range over ten.
  EXPECT_EQ(names.m_nNameXCount, 10);
  EXPECT_STREQ(names.m_NameX[3].m_szName, "D");
  EXPECT_STREQ(names.m_NameX[4].m_szName, "");
  EXPECT_STREQ(names.m_NameX[9].m_szName, "");
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(names.GetNameXByIndex());
  EXPECT_TRUE(picked.count(""));  // an empty surname can come up

  datatest::LogCapture log;
  // Loading into the same object replaces the short table. The claimed 600 is cut to MAX_NAME_X,
  // so the last valid index is MAX_NAME_X - 1.
  ASSERT_TRUE(names.LoadNameXDataBin(Fixture("namex_over.dat").c_str()));
  EXPECT_EQ(names.m_nNameXCount, MAX_NAME_X);
  EXPECT_STREQ(names.m_NameX[MAX_NAME_X - 1].m_szName, "S499");
  EXPECT_TRUE(log.Contains("claims 600 rows"));
  // No pick is blank, so the range is the reduced count and no blank row of the earlier load is
  // left within it.
  for (int i = 0; i < 2000; ++i) EXPECT_NE(names.GetNameXByIndex()[0], '\0');

  EXPECT_FALSE(names.LoadNameMDataBin(Fixture("empty.dat").c_str()));
  EXPECT_FALSE(names.LoadDescDataBin(Fixture("missing.dat").c_str()));
  EXPECT_FALSE(names.LoadNameMDataBin(nullptr));
}

TEST_F(NameTables, AFullWidthNameEndsInsideItsFieldAndTheNextRecordStaysAligned) {
  NameRandData names;
  ASSERT_TRUE(names.LoadNameMDataBin(Fixture("namem_fullwidth.dat").c_str()));
  ASSERT_EQ(names.m_nNameMCount, 2);
  // Fifteen characters and then the terminator: the text does not run on into the next record.
  EXPECT_EQ(std::string(names.m_NameM[0].m_szName), std::string(15, 'M'));
  EXPECT_EQ(names.m_NameM[1].m_nID, 2);
  EXPECT_STREQ(names.m_NameM[1].m_szName, "ok");
}
