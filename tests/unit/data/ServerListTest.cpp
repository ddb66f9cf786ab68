/*
 * Exercises a server list read from an XML file of flat keys: servernumber gives the count, and
 * each entry has its own keys with a two-digit number, such as server01_ip, server01_name and
 * server01_port. Tests load a fixture directly, or put XML text into an in-memory file store and
 * let Build() find it by its packaged name. The count limits which entries can be reached,
 * whatever else the file holds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/ServerListDataLib.h"
#include "tests/unit/data/DataTestSupport.h"

using datatest::Fixture;

namespace {

class ServerList : public datatest::WithAssets {
 protected:
  // Loads a server list given as the XML text.
  void LoadText(ServerListDataLib& list, const std::string& xml) {
    auto files = std::make_shared<eng::MemoryFileAccess>();
    files->add("ServerListData.xml", std::string_view(xml));
    UseMemory(files);
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(list.Build());
  }
};

}  // namespace

TEST_F(ServerList, EntriesComeFromKeysNumberedFromOne) {
  ServerListDataLib list;
  ASSERT_TRUE(list.LoadServerListLibData(Fixture("servers_three.xml").c_str()));
  // Array index i holds the keys numbered i + 1, so server01 is at index 0.
  ASSERT_EQ(list.m_nServerCount, 3);
  EXPECT_STREQ(list.m_ServerList[0].m_szIP, "127.0.0.1");
  EXPECT_STREQ(list.GetServerName(0), "一区");
  EXPECT_EQ(list.m_ServerList[0].m_nPort, 7001);
  // Number 02 has an address only.
  EXPECT_STREQ(list.m_ServerList[1].m_szIP, "10.0.0.2");
  // Inside the count a missing name is "" and a missing port 0; outside the count GetServerName
  // gives null.
  EXPECT_STREQ(list.GetServerName(1), "");
  EXPECT_EQ(list.m_ServerList[1].m_nPort, 0);
  // Over-long texts keep their first 15 and 31 bytes.
  EXPECT_STREQ(list.m_ServerList[2].m_szIP, "123456789012345");
  EXPECT_STREQ(list.GetServerName(2), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(list.m_ServerList[2].m_nPort, 7003);
  // Numbers 00 and 04 are never read.
  EXPECT_STREQ(list.m_ServerList[3].m_szIP, "");
  EXPECT_EQ(list.GetServerName(3), nullptr);
  EXPECT_EQ(list.GetServerName(-1), nullptr);
}

TEST_F(ServerList, ServerNumberCases) {
  struct Case {
    const char* number;
    int count;
  };
  // Text that is no number and negative values count as 0. Values above the capacity, even one too
  // large for an int, end at MAX_SERVER_LIST.
  const Case cases[] = {{"0", 0}, {"-3", 0}, {"abc", 0}, {"", 0}, {"2", 2}, {"25", MAX_SERVER_LIST},
                        {"99999999999999", MAX_SERVER_LIST}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string xml = "<s>\n<servernumber>" + std::string(c.number) + "</servernumber>\n";
    // The file has 25 entries in every case, so only the number under test can limit the list.
    for (int i = 1; i <= 25; ++i) {
      char entry[128];
      std::snprintf(entry, sizeof entry, "<server%02d_name>n%d</server%02d_name>\n", i, i, i);
      xml += entry;
    }
    xml += "</s>\n";
    ServerListDataLib list;
    LoadText(list, xml);
    EXPECT_EQ(list.m_nServerCount, c.count);
    if (c.count > 0) {
      // For a count of 2 the last valid index is 1, which holds "n2"; index 2 must already be
      // null.
      EXPECT_STREQ(list.GetServerName(c.count - 1), ("n" + std::to_string(c.count)).c_str());
    }
    EXPECT_EQ(list.GetServerName(c.count), nullptr);
  }
}

TEST_F(ServerList, AMissingOrBrokenFileIsAnEmptyListThatStillBuilds) {
  auto files = std::make_shared<eng::MemoryFileAccess>();
  UseMemory(files);
  ServerListDataLib list;
  // A missing file is not a failure of Build(): the list is simply empty and marked as built.
  EXPECT_TRUE(list.Build());
  EXPECT_TRUE(list.IsBuild());
  EXPECT_EQ(list.m_nServerCount, 0);
  EXPECT_EQ(list.GetServerName(0), nullptr);
  EXPECT_FALSE(list.Build());  // already built: unchanged

  // A list cut short keeps the entries read before the break.
  ServerListDataLib cut;
  LoadText(cut, "<s><servernumber>2</servernumber><server01_ip>1.2.3.4</server01_ip><server02");
  // The count was read before the break and is kept, although only the first entry has any data.
  EXPECT_EQ(cut.m_nServerCount, 2);
  EXPECT_STREQ(cut.m_ServerList[0].m_szIP, "1.2.3.4");

  cut.Release();
  EXPECT_FALSE(cut.IsBuild());
  EXPECT_EQ(cut.m_nServerCount, 0);
  EXPECT_STREQ(cut.m_ServerList[0].m_szIP, "");
}

TEST_F(ServerList, ALongNameIsCutAtACharacterBoundary) {
  // Eleven 3-byte characters do not fit 31 bytes: ten are kept, never a
  // part of the eleventh.
  std::string name;
  for (int i = 0; i < 11; ++i) name += "\xe4\xb8\x9c";
  ServerListDataLib list;
  LoadText(list, "<s><servernumber>1</servernumber><server01_ip>1.2.3.4</server01_ip><server01_name>" + name +
                     "</server01_name><server01_port>9</server01_port></s>");
  ASSERT_EQ(list.m_nServerCount, 1);
  // The name has 33 bytes. A plain cut at 31 would keep one stray byte of the eleventh character,
  // so the result ends at 30.
  EXPECT_EQ(std::string(list.GetServerName(0)), name.substr(0, 30));
}
