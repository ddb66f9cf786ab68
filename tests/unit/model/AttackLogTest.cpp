// The attack log: the sentence of each kill streak, the time without
// padding, a missing weapon, the 51st entry dropping the oldest, the cut of
// a long sentence at a character boundary, and the cursor from the end
// message.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/CMainApp.h"
#include "engine/FileAccess.h"
#include "engine/Services.h"
#include "model/PlayerRank.h"
#include "net/CBombMessage.h"
#include "net/MsgCatalogue.h"

namespace {

// The time packs hours, minutes and seconds into decimal digits: 90530 is 9:05:30. The defaults
// make an ordinary first kill, so a test sets just the fields it is about.
struct SEntry {
  uint32_t time = 90530;
  int32_t map = 1;
  std::string attacker = "Ash", weapon = "Axe", attacked = "Bo";
  int32_t color = 2, streak = 1;
};

// Writes the entry in the order the handler reads it: ID, a zero, time, map, three names, colour,
// streak. The read position ends at 4, past the ID, because the handler expects that to be
// consumed already.
CBombMessage& Message(CBombMessage& m, const SEntry& e) {
  CByteData& d = m.m_ByteData;
  d.Add(static_cast<unsigned long>(MSG_STOC_Attack_List));
  d.Add(static_cast<unsigned long>(0));
  d.Add(static_cast<unsigned long>(e.time));
  d.Add(e.map);
  for (std::string s : {e.attacker, e.weapon, e.attacked}) {
    // Each name has a fixed field of 32 bytes. Without the padding a short name would shift the
    // colour and the streak that follow it.
    s.resize(32, '\0');
    d.Add(s.data(), 32);
  }
  d.Add(e.color);
  d.Add(e.streak);
  d.SetPos(4);
  return m;
}

class AttackLog : public ::testing::Test {
 protected:
  // The texts become "T:" plus their key, so a sentence shows which keys it was built from. A
  // failed Build ends the setup, and the test body is then not run.
  void SetUp() override {
    eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(std::vector<std::filesystem::path>{LW_TEST_ASSET_DIR}));
    ASSERT_EQ(g_MainApp.m_LibMngData.Build(), 1);
    for (const char* key : {"btn_use", "text_sha", "text_no_weapon", "combo_kill2", "combo_kill3", "combo_kill4",
                            "combo_kill9", "combo_kill10"})
      Texts()[key] = std::string("T:") + key;
    // The place name comes from the loaded map table, so the expected sentences hold whatever that
    // table calls map 1.
    m_strPlace = g_MainApp.m_LibMngData.m_MapDataLib.GetMapNameByID(1);
    rank->Build();
  }
  // The libraries and texts belong to the global g_MainApp, which outlives the fixture, so the
  // next test would otherwise see the "T:" texts.
  void TearDown() override {
    g_MainApp.m_LibMngData.Release();
    Texts() = m_SavedTexts;
  }
  static std::map<std::string, std::string>& Texts() { return g_MainApp.m_SceneMng.m_ReadXml.m_mapText; }
  void Receive(const SEntry& e) {
    CBombMessage m;
    rank->onRecAttackList(Message(m, e));
  }

  eng::ScopedServices m_Services;
  // Taken when the fixture is constructed, before SetUp replaces texts, so it holds the state that
  // TearDown puts back.
  std::map<std::string, std::string> m_SavedTexts = Texts();
  std::unique_ptr<PlayerRank> rank = std::make_unique<PlayerRank>();
  std::string m_strPlace;
};

TEST_F(AttackLog, TheSentenceFollowsTheKillStreak) {
  const std::string head = "[" + m_strPlace + "] 9:5 [Ash] T:btn_use [Axe] T:text_sha [Bo]";
  // Streak 1 gives the bare head and the other streaks append a clause. Streak 4 ends with the
  // place instead of "!", and both 12 and 0 use the text of 10.
  struct Case {
    int streak;
    std::string weapon, sentence;
  } cases[] = {
      {1, "Axe", head},
      {1, "", "[" + m_strPlace + "] 9:5 [Ash] T:btn_use [T:text_no_weapon] T:text_sha [Bo]"},
      {2, "Axe", head + ",[Ash]T:combo_kill2!"},
      {3, "Axe", head + ",[Ash]T:combo_kill3!"},
      {4, "Axe", head + ",[Ash]T:combo_kill4[" + m_strPlace + "]"},
      {9, "Axe", head + ",[Ash]T:combo_kill9!"},
      {10, "Axe", head + ",[Ash]T:combo_kill10!"},
      {12, "Axe", head + ",[Ash]T:combo_kill10!"},
      {0, "Axe", head + ",[Ash]T:combo_kill10!"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SEntry e;
    e.streak = c.streak;
    e.weapon = c.weapon;
    // The log is not cleared between cases, so case i must land in slot i. A colour of its own
    // shows that the slot holds this entry.
    e.color = 100 + i;
    Receive(e);
    EXPECT_EQ(std::string(rank->m_DeadList[static_cast<size_t>(i)].m_szText), c.sentence) << c.streak;
    EXPECT_EQ(rank->m_DeadList[static_cast<size_t>(i)].m_nColor, 100 + i);
    ++i;
  }
  // An unknown place is empty, and hours and minutes are never padded.
  SEntry e;
  e.map = 25;
  e.time = 235900;
  Receive(e);
  // After nine cases i is 9, the next free slot.
  EXPECT_EQ(std::string(rank->m_DeadList[static_cast<size_t>(i)].m_szText),
            "[] 23:59 [Ash] T:btn_use [Axe] T:text_sha [Bo]");
}

TEST_F(AttackLog, TheFiftyFirstEntryDropsTheOldest) {
  for (int n = 0; n < 51; ++n) {
    SEntry e;
    e.attacker = "A" + std::to_string(n);
    e.color = n;
    Receive(e);
  }
  // Entries 0 to 50 went into 50 slots. With one shift, slot k holds entry k + 1, so slot 48 has
  // 49 and the newest sits in slot 49.
  EXPECT_EQ(rank->m_DeadList[0].m_nColor, 1) << "the first entry is gone";
  EXPECT_EQ(rank->m_DeadList[48].m_nColor, 49);
  EXPECT_EQ(rank->m_DeadList[49].m_nColor, 50);
  EXPECT_NE(std::string(rank->m_DeadList[49].m_szText).find("[A50]"), std::string::npos);
}

TEST_F(AttackLog, ALongSentenceIsCutAtACharacterBoundary) {
  // Three-byte characters in every name: 127 bytes fall inside one of them
  // for some offset of the head.
  for (int pad = 0; pad < 3; ++pad) {
    SCOPED_TRACE(pad);
    // Empties the log, so that each round finds its sentence in slot 0 again.
    rank->Build();
    SEntry e;
    e.attacker = std::string(static_cast<size_t>(pad), 'x') + "\xe7\x8b\xbc\xe7\x8b\xbc\xe7\x8b\xbc\xe7\x8b\xbc\xe7\x8b\xbc";
    e.weapon = "\xe5\x88\x80\xe5\x88\x80\xe5\x88\x80\xe5\x88\x80\xe5\x88\x80\xe5\x88\x80\xe5\x88\x80\xe5\x88\x80";
    e.attacked = e.attacker;
    // Streak 3 repeats the attacker's name in the appended clause, which makes the sentence
    // longer.
    e.streak = 3;
    Receive(e);
    const std::string text = rank->m_DeadList[0].m_szText;
    EXPECT_LE(text.size(), 127u);
    // A three-byte character split at byte 127 has one or two bytes in front of the cut. Dropping
    // them leaves at least 125.
    EXPECT_GE(text.size(), 125u);
    // Whole characters only: the text ends on a lead byte's full sequence.
    size_t at = 0;
    while (at < text.size()) {
      const auto lead = static_cast<unsigned char>(text[at]);
      // In UTF-8 the lead byte gives the length: 0xe7 means 3. If only two bytes of such a
      // character were left, at + len would exceed the size.
      const size_t len = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
      ASSERT_LE(at + len, text.size()) << "a character is split at the end";
      at += len;
    }
  }
}

TEST_F(AttackLog, TheEndMessageKeepsTheCursor) {
  CBombMessage m;
  m.m_ByteData.Add(static_cast<unsigned long>(MSG_STOC_Attack_List_End));
  m.m_ByteData.Add(static_cast<int32_t>(17));
  m.m_ByteData.SetPos(4);
  // The state is 1 before an end message has arrived; the handler replaces it with the number
  // sent, here 17.
  EXPECT_EQ(rank->m_nAttackListState, 1);
  rank->onRecAttackListEnd(m);
  EXPECT_EQ(rank->m_nAttackListState, 17);
}

}  // namespace
