// The chat and event log: the line of every chat kind with the packaged item
// and monster names, the 127-byte cut, the optional name and message fields,
// and eviction of the oldest line at 30.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/CMainApp.h"
#include "engine/FileAccess.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "net/CBombMessage.h"
#include "net/MsgCatalogue.h"

namespace {

// A chat message as the dispatcher hands it on: the ID already read.
struct Chat {
  CBombMessage m;
  Chat(int type, int kind, int first, int second) {
    m.m_ByteData.Add(static_cast<unsigned long>(MSG_STOC_Chat));
    for (int v : {type, kind, first, second}) m.m_ByteData.Add(v);
  }
  Chat& F(std::string s, size_t width) {
    s.resize(width, '\0');
    m.m_ByteData.Add(s.data(), static_cast<int>(width));
    return *this;
  }
  Chat& Tail(int v) {
    m.m_ByteData.Add(v);
    return *this;
  }
  CBombMessage& Ready() {
    m.m_ByteData.SetPos(0);
    m.m_ByteData.GetDWORD();
    return m;
  }
};

class ChatLog : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(std::vector<std::filesystem::path>{LW_TEST_ASSET_DIR}));
    ASSERT_EQ(g_MainApp.m_LibMngData.Build(), 1);
    // Every key shows as "T:key", so a line shows which texts it used.
    for (const char* key : {"chat_level_up", "chat_item_add", "chat_revive", "chat_dead", "chat_attack_back",
                            "chat_attack_1", "chat_attack_2", "chat_item_syn", "chat_xitong", "text_state_sw",
                            "chat_say"})
      Texts()[key] = std::string("T:") + key;
    const auto& items = g_MainApp.m_LibMngData.m_ItemDataLib;
    ASSERT_GT(items.m_nItemCount, 0);
    m_nItem = items.m_ItemData[0].m_nID;
    m_strItem = items.m_ItemData[0].m_szName;
    const auto& monsters = g_MainApp.m_LibMngData.m_MonsterDataLib;
    ASSERT_GT(monsters.m_nMonsterNub, 0);
    m_nMonster = monsters.m_MonsterData[0].m_nID;
    m_strMonster = monsters.m_MonsterData[0].m_szName;
    ASSERT_GT(m_nMonster, 0);
  }
  void TearDown() override {
    g_MainApp.m_LibMngData.Release();
    Texts() = m_SavedTexts;
  }
  static std::map<std::string, std::string>& Texts() { return g_MainApp.m_SceneMng.m_ReadXml.m_mapText; }
  // The line that a message adds, with its channel and kind.
  SChatText Line(Chat& chat) {
    log->Clear();
    log->onRecChat(chat.Ready());
    EXPECT_EQ(log->m_ChatText[1].m_nType, -1) << "one line per message";
    return log->m_ChatText[0];
  }

  eng::ScopedServices m_Services;
  std::map<std::string, std::string> m_SavedTexts = Texts();
  std::unique_ptr<PlayerInfo> log = std::make_unique<PlayerInfo>();
  int m_nItem = 0, m_nMonster = 0;
  std::string m_strItem, m_strMonster;
};

TEST_F(ChatLog, EveryKindFormatsItsLine) {
  log->m_Attr.m_nLV = 12;
  struct Case {
    Chat chat;
    std::string line;
  };
  Case cases[] = {
      {Chat(2, 8, 0, 0), "T:chat_level_up 12!"},
      {Chat(2, 7, m_nItem, 3), "T:chat_item_add [" + m_strItem + "][3]"},
      {Chat(2, 7, m_nItem, 1), "T:chat_item_add [" + m_strItem + "]"},
      {Chat(2, 6, 0, 0), "T:chat_revive"},
      {Chat(2, 5, 0, 0), "T:chat_dead"},
      // A monster by its id, with no name field.
      {Chat(2, 4, 1, m_nMonster), "[" + m_strMonster + "]T:chat_attack_back"},
      {Chat(2, 4, 0, m_nMonster), "T:chat_attack_1[" + m_strMonster + "]T:chat_attack_2!"},
      // A player by the name sent.
      {Chat(2, 4, 1, 0).F("Kai", 32), "[Kai]T:chat_attack_back"},
      {Chat(2, 4, 0, -1).F("Kai", 32), "T:chat_attack_1[Kai]T:chat_attack_2"},
      {Chat(2, 3, m_nItem, 0).F("Mo", 32), "[Mo]T:chat_item_syn[" + m_strItem + "]!"},
      {Chat(2, 2, 0, 0).F("Lu", 32).F("bye", 64), "[T:chat_xitong][Lu]T:text_state_sw,T:chat_say[bye]"},
      {Chat(1, 1, 0, 0).F("Ann", 32).F("hello there", 64), "[Ann]:[hello there]"},
      {Chat(1, 9, 0, 0), ""},
      {Chat(1, -3, 0, 0), ""},
  };
  for (Case& c : cases) {
    const SChatText line = Line(c.chat);
    EXPECT_EQ(std::string(line.m_szText), c.line);
    EXPECT_GE(line.m_nType, 1) << c.line << ": even an empty line is a line";
  }
}

TEST_F(ChatLog, ChannelAndKindAreKept) {
  Chat chat(1, 1, 0, 0);
  chat.F("Ann", 32).F("hi", 64);
  const SChatText line = Line(chat);
  EXPECT_EQ(line.m_nType, 1);
  EXPECT_EQ(line.m_nKind, 1);
  Chat sys(2, 6, 0, 0);
  EXPECT_EQ(Line(sys).m_nKind, 6);
}

TEST_F(ChatLog, NameAndMessageFieldsArePresentOnlyForTheirKinds) {
  // Kind 4 about a monster carries no name: a field that follows is not
  // mistaken for one. Kind 3 carries a name but no message.
  Chat monster(2, 4, 0, m_nMonster);
  monster.F("NotAName", 32);
  log->Clear();
  CBombMessage& m = monster.Ready();
  log->onRecChat(m);
  EXPECT_EQ(m.m_ByteData.GetPos(), 4 + 16) << "only the four numbers were read";
  EXPECT_EQ(std::string(log->m_ChatText[0].m_szText).find("NotAName"), std::string::npos);

  Chat syn(2, 3, m_nItem, 0);
  syn.F("Mo", 32).Tail(77);
  CBombMessage& s = syn.Ready();
  log->onRecChat(s);
  EXPECT_EQ(s.m_ByteData.GetInt(), 77) << "the name field was read, no message field";
}

TEST_F(ChatLog, FieldsAndLinesAreCut) {
  // A name filling its whole field keeps 31 bytes, a message 63; a line
  // longer than 127 bytes is cut there.
  Chat full(1, 1, 0, 0);
  full.F(std::string(32, 'n'), 32).F(std::string(64, 'm'), 64);
  EXPECT_EQ(std::string(Line(full).m_szText), "[" + std::string(31, 'n') + "]:[" + std::string(63, 'm') + "]");

  Texts()["chat_xitong"] = std::string(100, 'x');
  Chat longLine(2, 2, 0, 0);
  longLine.F("Lu", 32).F("bye", 64);
  const std::string line = Line(longLine).m_szText;
  EXPECT_EQ(line.size(), 127u);
  EXPECT_EQ(line.substr(0, 101), "[" + std::string(100, 'x'));

  log->Clear();
  EXPECT_EQ(log->AddChat(2, 0, std::string(200, 'c').c_str()), 0);
  EXPECT_EQ(std::string(log->m_ChatText[0].m_szText), std::string(127, 'c'));
}

TEST_F(ChatLog, ServerTextsReachTheLineCleanAndWhole) {
  // A player's name with a terminal escape and a right-to-left override, a
  // message of 3-byte characters that fills its field and the line.
  const std::string han = "\xe4\xb8\xad";
  std::string text;
  for (int i = 0; i < 21; ++i) text += han;  // 63 bytes
  Chat chat(1, 1, 0, 0);
  chat.F("\x1b]0;x\x07Kai\xe2\x80\xae", 32).F(text + "!", 64);
  EXPECT_EQ(std::string(Line(chat).m_szText), "[]0;xKai]:[" + text + "]");

  Texts()["chat_xitong"] = std::string(60, 'x');  // the message starts at byte 93
  Chat longLine(2, 2, 0, 0);
  longLine.F("Lu", 32).F(text, 64);
  const std::string line = Line(longLine).m_szText;
  EXPECT_EQ(line.size(), 93u + 33u) << "the 12th character would pass 127 bytes";
  EXPECT_EQ(line.substr(line.size() - 3), han) << "ends on a whole character";
}

TEST_F(ChatLog, ShortMessageGivesAnEmptyNameNotGarbage) {
  Chat cut(1, 1, 0, 0);  // the name and message fields are missing
  EXPECT_EQ(std::string(Line(cut).m_szText), "[]:[]");
}

TEST_F(ChatLog, ThirtyFirstLineDropsTheOldest) {
  for (int i = 0; i < 30; ++i) EXPECT_EQ(log->AddChat(1 + i % 2, i, ("line " + std::to_string(i)).c_str()), i);
  EXPECT_EQ(log->AddChat(2, 7, "newest"), -1) << "-1: the whole log moved";
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(std::string(log->m_ChatText[i].m_szText), "line " + std::to_string(i + 1));
    EXPECT_EQ(log->m_ChatText[i].m_nKind, i + 1);
    EXPECT_EQ(log->m_ChatText[i].m_nType, 1 + (i + 1) % 2);
  }
  EXPECT_STREQ(log->m_ChatText[29].m_szText, "newest");
  EXPECT_EQ(log->m_ChatText[29].m_nType, 2);
  EXPECT_EQ(log->m_ChatText[29].m_nKind, 7);
  EXPECT_EQ(log->AddChat(1, 1, "short"), -1);
  EXPECT_STREQ(log->m_ChatText[29].m_szText, "short") << "no rest of the longer line it replaced";
  EXPECT_STREQ(log->m_ChatText[28].m_szText, "newest");
  log->Clear();
  EXPECT_EQ(log->m_ChatText[0].m_nType, -1);
  EXPECT_EQ(log->AddChat(1, 1, "again"), 0);
}

}  // namespace
