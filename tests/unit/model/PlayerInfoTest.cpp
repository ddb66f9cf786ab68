/*
 * Builds network messages field by field, hands them to the PlayerInfo handlers and checks what
 * the model holds afterwards. A Msg starts with its ID, grows through chained append calls and is
 * rewound by Ready(), which leaves the read position just past the ID, where the handlers expect
 * it. Field order and widths in the chains are therefore the wire format itself: one value too
 * many or too few shifts what follows. Each test gets a fresh model, but messages within one test
 * share it, and several checks rely on what an earlier message left behind. Other tests call the
 * model directly for revival, countdowns, the account, the chat log and resets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/PlayerInfo.h"
#include "net/CBombMessage.h"
#include "net/MsgCatalogue.h"

namespace {

// A received message as the dispatcher hands it on: the ID already read.
struct Msg {
  CBombMessage m;
  // The ID takes the first four bytes of the buffer, which is why Size() subtracts 4 and positions
  // checked further down start from 4.
  explicit Msg(uint32_t id) { m.m_ByteData.Add(static_cast<unsigned long>(id)); }
  Msg& I(int32_t v) {
    m.m_ByteData.Add(v);
    return *this;
  }
  // The cast picks the unsigned long overload of Add. The sizes asserted below count four bytes
  // for such a value, the same as for a signed one.
  Msg& U(uint32_t v) {
    m.m_ByteData.Add(static_cast<unsigned long>(v));
    return *this;
  }
  // A text field of exactly `width` bytes (zero-padded).
  Msg& F(const std::string& s, size_t width) {
    // A text as long as the field leaves no room for a zero, so the receiver gets an unterminated
    // field. The tests with 32 and 64 equal letters depend on this.
    std::string f = s;
    f.resize(width, '\0');
    m.m_ByteData.Add(f.data(), static_cast<int>(width));
    return *this;
  }
  // Appends the bare bytes, with neither padding nor terminator. Where the format carries a
  // length, the caller must append it first; a deliberately wrong length or a cut field is made
  // the same way.
  Msg& T(const std::string& s) {
    m.m_ByteData.Add(s.data(), static_cast<int>(s.size()));
    return *this;
  }
  // Call this after the last append: it rewinds and reads the ID, so the returned message stands
  // at byte 4. It returns a reference into this Msg, which must outlive its use.
  CBombMessage& Ready() {
    m.m_ByteData.SetPos(0);
    m.m_ByteData.GetDWORD();
    return m;
  }
  int Size() const { return m.m_ByteData.GetSize() - 4; }
};

// Writes a complete player record with mostly distinct values, so that a handler reading two
// fields in the wrong order is noticed. Some values, such as 99 and the run 1 to 5, have no
// matching expectation but still hold their place, keeping the later fields aligned. bagAdd comes
// last, so it also shows whether the whole record was read in step.
Msg PlayerInfoMsg(const std::string& name, const std::string& words, const std::string& killer,
                  int32_t bagAdd = 4) {
  Msg g(MSG_STOC_Player_Info);
  g.U(4242).F(name, 32).I(99).U(1500).U(7).U(86400).I(12);
  g.U(1).U(2).I(3).U(4).U(5);
  g.I(6).I(1).F(words, 64);
  g.I(14).I(80).I(100).U(333).I(250);
  for (int i = 0; i < 8; ++i) g.I(1000 + i);
  // Level and experience alternate per weapon kind: 1 and 10, 2 and 20, 3 and 30, 4 and 40.
  for (int k = 0; k < 4; ++k) g.I(k + 1).U(10u * (k + 1));
  g.I(17).I(23).I(2).I(45).I(9).I(3).I(0).I(2).I(5).I(1).I(0).I(0);
  g.I(3).U(20240102).U(93005).F(killer, 32).I(bagAdd);
  return g;
}

// Shared fixture: the model is built anew for each test, so nothing leaks from one test to the
// next.
struct Model : ::testing::Test {
  // The model is large; one per test, on the heap.
  std::unique_ptr<PlayerInfo> p = std::make_unique<PlayerInfo>();
};

}  // namespace

TEST_F(Model, PlayerInfoFillsTheRecordInWireOrder) {
  Msg g = PlayerInfoMsg("Wanderer", "so long", "wolf");
  // Guards the builder before the handler is judged: 51 four-byte numbers make 204 bytes, the two
  // 32-byte names 64 and the last words 64, together 332 less the one number not sent, 328.
  ASSERT_EQ(g.Size(), 328);
  p->onRecPlayerInfo(g.Ready());
  const SDBCommunityAttr& a = p->m_Attr;
  EXPECT_EQ(a.m_nRoleID, 4242u);
  EXPECT_STREQ(a.m_szRoleName, "Wanderer");
  EXPECT_EQ(a.m_nGold, 1500u);
  EXPECT_EQ(a.m_nKillNub, 7u);
  EXPECT_EQ(a.m_nLifeTime, 86400u);
  EXPECT_EQ(a.m_nLV, 12);
  EXPECT_EQ(a.m_nPic, 6);
  EXPECT_EQ(a.m_nSex, 1);
  EXPECT_STREQ(a.m_szLastWords, "so long");
  EXPECT_EQ(a.m_nMapID, 14);
  EXPECT_EQ(a.m_nTiLi, 80);
  EXPECT_EQ(a.m_nTiLiMax, 100);
  EXPECT_EQ(a.m_nExp, 333u);
  EXPECT_EQ(a.m_nHP, 250);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(a.m_WeaponProficiency[k].m_nLV, k + 1);
    EXPECT_EQ(a.m_WeaponProficiency[k].m_nExp, 10u * (k + 1));
  }
  EXPECT_EQ(a.m_nKillRank, 17);
  EXPECT_EQ(a.m_nLifeRank, 23);
  EXPECT_EQ(a.m_nState, 2);
  EXPECT_EQ(a.m_nBufferTime, 45);
  EXPECT_EQ(a.m_nBufferID, 9);
  EXPECT_EQ(a.m_nReviveCount, 3);
  EXPECT_EQ(a.m_nGetGoldOneDay, 2);
  EXPECT_EQ(a.m_nHelpStep, 5);
  EXPECT_EQ(a.m_nWXGold, 1);
  EXPECT_EQ(a.m_DeadTime.m_nType, 3);
  EXPECT_EQ(a.m_DeadTime.m_Date.m_nDate, 20240102);
  EXPECT_EQ(a.m_DeadTime.m_Date.m_nTime, 93005);
  EXPECT_STREQ(a.m_DeadTime.m_szName, "wolf");
  EXPECT_EQ(a.m_nBagAddNub, 4);
}

TEST_F(Model, PlayerInfoTextsThatFillTheirFieldKeepTheTerminator) {
  const std::string full32(32, 'n'), full64(64, 'w');
  Msg g = PlayerInfoMsg(full32, full64, full32);
  p->onRecPlayerInfo(g.Ready());
  EXPECT_EQ(std::string(p->m_Attr.m_szRoleName), std::string(31, 'n'));
  EXPECT_EQ(std::string(p->m_Attr.m_szLastWords), std::string(63, 'w'));
  EXPECT_EQ(std::string(p->m_Attr.m_DeadTime.m_szName), std::string(31, 'n'));
  EXPECT_EQ(p->m_Attr.m_nMapID, 14) << "fields after a full text stay aligned";
  EXPECT_EQ(p->m_Attr.m_nBagAddNub, 4);
}

TEST_F(Model, BagExtensionsAreClampedToTheBagsSlots) {
  // The kept value lies between 0 and 10: 10 passes unchanged, 11 and INT32_MAX become 10, and
  // negative values become 0.
  for (const auto& [sent, kept] : std::vector<std::pair<int32_t, int>>{
           {10, 10}, {11, 10}, {INT32_MAX, 10}, {-1, 0}, {INT32_MIN, 0}}) {
    Msg g = PlayerInfoMsg("A", "B", "C", sent);
    p->onRecPlayerInfo(g.Ready());
    EXPECT_EQ(p->m_Attr.m_nBagAddNub, kept) << sent;
  }
}

TEST_F(Model, PlayerInfoShortAndOverlongPayloads) {
  // Over-long: trailing bytes are ignored.
  Msg longer = PlayerInfoMsg("A", "B", "C");
  longer.I(777).I(888);
  p->onRecPlayerInfo(longer.Ready());
  EXPECT_EQ(p->m_Attr.m_nBagAddNub, 4);

  // Short: cut in the middle of the last-words field; what is missing reads
  // as zero, and a previous, longer name does not show through.
  Msg full = PlayerInfoMsg("LongerName", "words", "killer");
  // Load a full record first, so that anything the short message fails to overwrite would still be
  // visible.
  p->onRecPlayerInfo(full.Ready());
  Msg cut(MSG_STOC_Player_Info);
  // The numbers and the name take 84 bytes, then only 4 of the 64 last-words bytes follow.
  // Everything from the map ID on is missing.
  cut.U(1).F("Bo", 32).I(0).U(5).U(0).U(0).I(3).U(0).U(0).I(0).U(0).U(0).I(2).I(0).T("half");
  p->onRecPlayerInfo(cut.Ready());
  EXPECT_STREQ(p->m_Attr.m_szRoleName, "Bo");
  EXPECT_EQ(p->m_Attr.m_nGold, 5u);
  EXPECT_EQ(p->m_Attr.m_nPic, 2);
  EXPECT_STREQ(p->m_Attr.m_szLastWords, "half");
  EXPECT_EQ(p->m_Attr.m_nMapID, 0);
  EXPECT_EQ(p->m_Attr.m_nHP, 0);
  EXPECT_EQ(p->m_Attr.m_nBagAddNub, 0);
  EXPECT_STREQ(p->m_Attr.m_DeadTime.m_szName, "");

  // Nothing at all after the ID.
  Msg empty(MSG_STOC_Player_Info);
  p->onRecPlayerInfo(empty.Ready());
  EXPECT_EQ(p->m_Attr.m_nRoleID, 0u);
  EXPECT_STREQ(p->m_Attr.m_szRoleName, "");
}

TEST_F(Model, AttackInfoInMemberOrder) {
  Msg g(MSG_STOC_Player_AttackInfo);
  // Multiples of 11 give each of the eight members its own value, so a swapped pair shows up.
  for (int i = 1; i <= 8; ++i) g.I(i * 11);
  p->onRecPlayerAttackInfo(g.Ready());
  const SAttackInfo& i = p->m_Attr.m_AttackInfo;
  EXPECT_EQ(i.m_nMaxHP, 11);
  EXPECT_EQ(i.m_nAttack, 22);
  EXPECT_EQ(i.m_nFanYu, 33);
  EXPECT_EQ(i.m_nHit, 44);
  EXPECT_EQ(i.m_nMiss, 55);
  EXPECT_EQ(i.m_nAttackBack, 66);
  EXPECT_EQ(i.m_nAttackAdd, 77);
  EXPECT_EQ(i.m_nAttackDel, 88);
}

TEST_F(Model, WeaponLevelOnlyForKnownKinds) {
  // Kinds 0 and 3 are the ends of the valid range; 4, -1 and 1000 must change no level. The model
  // carries over between rounds, so untouched slots are compared with their state before the
  // message, not with zero.
  for (const int kind : {0, 3, 4, -1, 1000}) {
    const auto before = p->m_Attr.m_WeaponProficiency;
    Msg g(MSG_STOC_Weapon_LV);
    g.I(kind).I(9).U(900);
    p->onRecWeaponLV(g.Ready());
    for (int k = 0; k < 4; ++k) {
      if (k == kind) {
        EXPECT_EQ(p->m_Attr.m_WeaponProficiency[k].m_nLV, 9);
        EXPECT_EQ(p->m_Attr.m_WeaponProficiency[k].m_nExp, 900u);
      } else {
        EXPECT_EQ(p->m_Attr.m_WeaponProficiency[k].m_nLV, before[k].m_nLV) << kind;
      }
    }
  }
}

TEST_F(Model, ScenePlayerCountsAreInflatedAndBounded) {
  // A marker: the message carries 25 counts but 20 are checked below, and the surplus must not
  // spill into this field.
  p->m_nDelBagIndex = 7;
  Msg g(MSG_STOC_Scene_Player_Nub);
  g.I(25);
  for (int i = 0; i < 25; ++i) g.I(i * 10);
  p->onRecScenePlayerNub(g.Ready());
  for (int i = 0; i < 20; ++i) {
    // The stored count is the sent one plus an extra of 0 to 129, so the test checks a range. For
    // i = 3, 30 is sent and 30 to 159 is accepted.
    EXPECT_GE(p->m_nScenePlayerNub[i], i * 10);
    EXPECT_LE(p->m_nScenePlayerNub[i], i * 10 + 129);
  }
  EXPECT_EQ(p->m_nDelBagIndex, 7);

  // With two counts sent, entry 2 must keep its -5: the handler leaves entries beyond the sent
  // number alone.
  p->m_nScenePlayerNub.fill(-5);
  Msg few(MSG_STOC_Scene_Player_Nub);
  few.I(2).I(1000).I(1000);
  p->onRecScenePlayerNub(few.Ready());
  EXPECT_GE(p->m_nScenePlayerNub[1], 1000);
  EXPECT_EQ(p->m_nScenePlayerNub[2], -5);
}

TEST_F(Model, DeadTimeKeepsAtMost31BytesOfTheName) {
  Msg g(MSG_STOC_Player_Dead_Time);
  // The name's length, 40, precedes its bytes. It exceeds the 32-byte field, so 31 letters and the
  // terminator are kept.
  g.I(1).U(20240505).U(120000).I(40).T(std::string(40, 'k')).I(1234);
  p->onRecDeadTime(g.Ready());
  EXPECT_EQ(p->m_Attr.m_DeadTime.m_nType, 1);
  EXPECT_EQ(p->m_Attr.m_DeadTime.m_Date.m_nDate, 20240505);
  EXPECT_EQ(std::string(p->m_Attr.m_DeadTime.m_szName), std::string(31, 'k'));
  EXPECT_EQ(p->m_Attr.m_nState, 1);

  Msg odd(MSG_STOC_Player_Dead_Time);
  // A negative length reads as an empty name, and the 31 letters from the message before must be
  // gone.
  odd.I(3).U(0).U(0).I(-50);
  p->onRecDeadTime(odd.Ready());
  EXPECT_STREQ(p->m_Attr.m_DeadTime.m_szName, "");
  EXPECT_EQ(p->m_Attr.m_DeadTime.m_nType, 3);
}

TEST_F(Model, ServerAnnouncementsStayInsideTheirPages) {
  const std::string text300(300, 'g');
  Msg g(MSG_STOC_Server_GG);
  // Page, line and length come before the text. Of the 300 bytes, 255 fit.
  g.I(2).I(3).I(300).T(text300);
  p->onRecServerGG(g.Ready());
  EXPECT_EQ(std::string(p->m_ServerGG[2][3].m_szText), std::string(255, 'g'));

  // Page and line must each be 0 to 9. A bad index stores nothing, yet the text is still read, so
  // the position ends at the end of the body.
  for (const auto& [page, line] : std::vector<std::pair<int, int>>{{10, 0}, {0, 10}, {-1, 2}, {2, -1}}) {
    Msg bad(MSG_STOC_Server_GG);
    bad.I(page).I(line).I(5).T("hello");
    auto& m = bad.Ready();
    p->onRecServerGG(m);
    EXPECT_EQ(m.m_ByteData.GetPos(), m.m_ByteData.GetSize()) << "text consumed";
  }
  for (const auto& pageLines : p->m_ServerGG) {
    for (const auto& l : pageLines) {
      // Compares addresses to skip the one slot filled above; a stray write from the bad indices
      // would show in another slot.
      if (&l != &p->m_ServerGG[2][3]) {
        EXPECT_STREQ(l.m_szText, "");
      }
    }
  }

  Msg shorter(MSG_STOC_Server_GG);
  shorter.I(2).I(3).I(2).T("hi");
  p->onRecServerGG(shorter.Ready());
  EXPECT_STREQ(p->m_ServerGG[2][3].m_szText, "hi") << "the slot is cleared first";
}

TEST_F(Model, RevivalCostsGrowWithEachRevival) {
  struct Case { int count; uint32_t goldBefore, goldAfter; };
  // The price is 10 gold times the count plus one: count 0 costs 10, count 3 costs 40. Gold stops
  // at 0 instead of wrapping round when only 5 is left. A count of -3 is priced like 0, although
  // the stored count still goes up by one, to -2.
  for (const Case c : {Case{0, 100, 90}, Case{3, 100, 60}, Case{0, 5, 0}, Case{-3, 100, 90}}) {
    p->m_Attr.m_nReviveCount = c.count;
    p->m_Attr.m_nGold = c.goldBefore;
    p->m_Attr.m_nState = 1;
    p->m_Attr.m_nHP = 0;
    p->m_Attr.m_AttackInfo.m_nMaxHP = 320;
    p->SetRevive();
    EXPECT_EQ(p->m_Attr.m_nGold, c.goldAfter) << "count " << c.count << ", gold " << c.goldBefore;
    EXPECT_EQ(p->m_Attr.m_nHP, 320);
    EXPECT_EQ(p->m_Attr.m_nState, 0);
    EXPECT_EQ(p->m_Attr.m_nReviveCount, c.count + 1);
  }
}

TEST_F(Model, AccountIdentity) {
  p->SetAcountDBID(77);
  // UINT32_MAX is refused as an ID, so the earlier 77 stays.
  p->SetAcountDBID(UINT32_MAX);
  EXPECT_EQ(p->GetAcountDBID(), 77u);
  p->SetAcount("sixsix");
  p->SetAcount("ab");
  EXPECT_STREQ(p->GetAcount(), "ab");
  EXPECT_EQ(p->GetAcountLen(), 2);
  p->SetAcount(std::string(50, 'x').c_str());
  EXPECT_EQ(p->GetAcountLen(), 31);
}

TEST_F(Model, FreeGoldOfTheDay) {
  p->m_Attr.m_nGetGoldOneDay = 2;
  p->m_Attr.m_nGold = 10;
  EXPECT_FALSE(p->onRecGetGoldOneDay(0, 999));
  EXPECT_EQ(p->m_Attr.m_nGold, 10u);
  // The second argument is the new total, not an amount to add: 10 becomes 60, not 70. A first
  // argument of 0 changes nothing.
  EXPECT_TRUE(p->onRecGetGoldOneDay(1, 60));
  EXPECT_EQ(p->m_Attr.m_nGold, 60u);
  EXPECT_EQ(p->m_Attr.m_nGetGoldOneDay, 1);
}

TEST_F(Model, CountdownsStopAtTheirEnds) {
  p->m_nDoctorTime = 60;
  int ticks = 0;
  while (p->TickDoctorTime()) ++ticks;
  // From 60 down to -1 is 61 steps, and the 62nd call returns false. The buffer countdown below
  // ends at 0 instead, so 2 gives two true ticks.
  EXPECT_EQ(ticks, 61);
  EXPECT_EQ(p->m_nDoctorTime, -1);
  p->SetBuffer(4, 2);
  EXPECT_EQ(p->m_Attr.m_nBufferID, 4);
  EXPECT_TRUE(p->TickBufferTime());
  EXPECT_TRUE(p->TickBufferTime());
  EXPECT_FALSE(p->TickBufferTime());
  EXPECT_EQ(p->m_Attr.m_nBufferTime, 0);
}

TEST_F(Model, ClearAndBuildResetTheirOwnParts) {
  p->m_nMoveMapID = 3;
  p->m_nDelBagIndex = 4;
  p->m_bServerGGShown = 1;
  p->AddChat(1, 1, "hi");
  p->m_BagInfo.m_BagItem[0].m_nItemID = 5;
  p->m_Rank.m_nKillCount = 9;
  p->m_Attr.m_nGold = 100;
  // Gold and rankings are set beforehand to show the limits of both resets: this one keeps the
  // rankings, and Build() clears those but leaves the gold.
  p->SetDeadForever();
  EXPECT_EQ(p->m_nMoveMapID, 0);
  EXPECT_EQ(p->m_nDelBagIndex, -1);
  EXPECT_EQ(p->m_ChatText[0].m_nType, -1);
  EXPECT_EQ(p->m_BagInfo.m_BagItem[0].m_nItemID, -1);
  EXPECT_EQ(p->m_Rank.m_nKillCount, 9) << "permanent death keeps the rankings";
  p->Build();
  EXPECT_EQ(p->m_Rank.m_nKillCount, 0);
  EXPECT_EQ(p->m_Attr.m_nGold, 100u) << "the record itself is refilled by the server";
}

TEST_F(Model, EncounterRecords) {
  Msg mon(MSG_STOC_Touch_Monster);
  // The name fills its 32 bytes without a zero; the weapon after it must still read as "club".
  mon.I(0).I(1).I(1).I(12).F(std::string(32, 'M'), 32).F("club", 32).I(3).I(50).I(80).I(7);
  ASSERT_EQ(mon.Size(), 96);
  p->onRecTouchMonster(mon.Ready());
  EXPECT_EQ(std::string(p->m_TouchMonster.m_szName), std::string(31, 'M'));
  EXPECT_STREQ(p->m_TouchMonster.m_szWeapon, "club");
  EXPECT_EQ(p->m_TouchMonster.m_nPic, 12);
  EXPECT_EQ(p->m_TouchMonster.m_nLV, 7);

  Msg item(MSG_STOC_Touch_Item);
  item.I(1).I(3005).I(2).I(9).I(4).I(9).I(15);
  p->onRecTouchItem(item.Ready());
  EXPECT_EQ(p->m_TouchItem.m_nItemID, 3005);
  EXPECT_EQ(p->m_TouchItem.m_nColor, 4);
  EXPECT_EQ(p->m_TouchItem.m_nValue, 15);

  Msg atk(MSG_STOC_Touch_Attack);
  atk.I(0).I(30).I(0).I(1).I(1).I(12).I(0).I(40);
  p->onRecTouchAttack(atk.Ready());
  EXPECT_EQ(p->m_TouchAttack.m_nDamage, 30);
  EXPECT_EQ(p->m_TouchAttack.m_nBackDamage, 12);
  EXPECT_EQ(p->m_TouchAttack.m_nExp, 40);

  Msg trap(MSG_STOC_Touch_Trap);
  trap.I(1).I(4001).F("setter", 32).I(25);
  ASSERT_EQ(trap.Size(), 44);
  p->onRecTouchTrap(trap.Ready());
  EXPECT_STREQ(p->m_TouchTrap.m_szName, "setter");
  EXPECT_EQ(p->m_TouchTrap.m_nDamage, 25);
}

TEST_F(Model, DropListKeepsFiveAndConsumesTheRest) {
  Msg drop(MSG_STOC_Drop_Item);
  drop.I(7);
  for (int k = 0; k < 7; ++k) {
    // One entry is twelve numbers: six here and three pairs below, with k as the value of each
    // pair. That is why the last property of entry 4 must hold 4.
    drop.I(100 + k).I(1).I(2).I(30).I(0).I(0);
    for (int a = 0; a < 3; ++a) drop.I(a).I(k);
  }
  // A marker behind the list. It reads back correctly only if entries 5 and 6, which are not kept,
  // were read past as well.
  drop.I(31337);
  auto& m = drop.Ready();
  p->onRecDropItem(m);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p->m_DropItem[k].m_nItemID, 100 + k);
  EXPECT_EQ(p->m_DropItem[4].m_AddProperty[2].m_nValue, 4);
  EXPECT_EQ(m.m_ByteData.GetInt(), 31337) << "all seven entries were consumed";

  Msg none(MSG_STOC_Drop_Item);
  none.I(0);
  p->onRecDropItem(none.Ready());
  for (const auto& d : p->m_DropItem) EXPECT_EQ(d.m_nItemID, -1);

  Msg lying(MSG_STOC_Drop_Item);
  // The body ends after the first number of the first entry. That entry is still stored with ID
  // 55, and the next slot stays at -1.
  lying.I(2000000000).I(55);
  p->onRecDropItem(lying.Ready());  // a count far beyond the body ends with it
  EXPECT_EQ(p->m_DropItem[0].m_nItemID, 55);
  EXPECT_EQ(p->m_DropItem[1].m_nItemID, -1);
}

TEST_F(Model, ChatLogDropsTheOldestLine) {
  for (int i = 0; i < 30; ++i) EXPECT_EQ(p->AddChat(1, 1, std::to_string(i).c_str()), i);
  EXPECT_EQ(p->AddChat(2, 0, "newest"), -1);
  EXPECT_STREQ(p->m_ChatText[0].m_szText, "1");
  EXPECT_STREQ(p->m_ChatText[29].m_szText, "newest");
  EXPECT_EQ(p->m_ChatText[29].m_nType, 2);
  p->Clear();
  EXPECT_EQ(p->AddChat(1, 1, std::string(200, 'c').c_str()), 0);
  EXPECT_EQ(std::string(p->m_ChatText[0].m_szText), std::string(127, 'c'));
}

TEST_F(Model, BagSlotsStayContiguous) {
  PlayerBagInfo& bag = p->m_BagInfo;
  Msg fill(MSG_STOC_Player_Bag);
  fill.I(0).I(4);
  // Each triple starts with the item ID and ends with the index of its equipment record, -1 for
  // none. Only item 11 in slot 1 has one, index 7.
  for (int k = 0; k < 4; ++k) fill.I(10 + k).I(1).I(k == 1 ? 7 : -1);
  bag.onRecBagInfo(fill.Ready());
  EXPECT_EQ(bag.GetItemNub(), 4);
  bag.m_EquipData[7].m_nEquipID = 7;
  // Position 0 is the weapon. It holds the equipment index 7, from which GetWeapon() finds item
  // 11.
  bag.EquipSet(0, 7);
  EXPECT_EQ(bag.GetWeapon(), 11);
  // Later items move down one slot to close the gap, and the weapon position no longer yields an
  // item.
  bag.DelItem(1);
  EXPECT_EQ(bag.m_BagItem[0].m_nItemID, 10);
  EXPECT_EQ(bag.m_BagItem[1].m_nItemID, 12);
  EXPECT_EQ(bag.m_BagItem[2].m_nItemID, 13);
  EXPECT_EQ(bag.m_BagItem[3].m_nItemID, -1);
  EXPECT_EQ(bag.m_EquipData[7].m_nEquipID, -1) << "the deleted item's equipment record is reset";
  EXPECT_EQ(bag.GetWeapon(), -1);
  // Positions 5 and -1 lie outside the equipment positions, so both calls must leave no trace.
  bag.EquipSet(5, 1);
  bag.EquipSet(-1, 1);
  EXPECT_EQ(bag.GetEquipIndex(5), -1);

  Msg edge(MSG_STOC_Player_Bag);
  // Starting at slot 148, two of the five triples fit. Reading stops there: 4 bytes of ID, 8 of
  // start and count, and 24 of triples.
  edge.I(148).I(5);
  for (int k = 0; k < 5; ++k) edge.I(500 + k).I(1).I(-1);
  auto& m = edge.Ready();
  bag.onRecBagInfo(m);
  EXPECT_EQ(bag.m_BagItem[148].m_nItemID, 500);
  EXPECT_EQ(bag.m_BagItem[149].m_nItemID, 501);
  EXPECT_EQ(m.m_ByteData.GetPos(), 4 + 8 + 2 * 12) << "no triple read past slot 149";

  Msg equip(MSG_STOC_Player_BagEquip);
  // Index 150 is one past the last record, so none may take on the price 1.
  equip.I(150);
  for (int i = 0; i < 13; ++i) equip.I(1);
  bag.onRecBagEquipInfo(equip.Ready());
  for (const auto& e : bag.m_EquipData) EXPECT_NE(e.m_nPrice, 1);

  Msg set(MSG_STOC_Item_Set);
  // Slot -1 is ignored, and slot 0 still holds item 10 from the first fill.
  set.I(-1).I(9).I(9).I(9);
  bag.onRecItemSet(set.Ready());
  EXPECT_EQ(bag.m_BagItem[0].m_nItemID, 10);
}

TEST_F(Model, CountsThatOverstateTheBodyEndWithIt) {
  // A count far beyond the body, with a few stray bytes at the end: parsing
  // stops where the body does.
  Msg drop(MSG_STOC_Drop_Item);
  // The two stray bytes are too few for a number and must not become a second entry.
  drop.I(2000000000).I(55).T("xy");
  p->onRecDropItem(drop.Ready());
  EXPECT_EQ(p->m_DropItem[0].m_nItemID, 55);
  EXPECT_EQ(p->m_DropItem[1].m_nItemID, -1);

  Msg bag(MSG_STOC_Player_Bag);
  // Start and count add up to 0, so even a complete body would end at slot -1. No slot may be
  // filled.
  bag.I(-2000000000).I(2000000000).I(1).T("abc");
  p->m_BagInfo.onRecBagInfo(bag.Ready());
  EXPECT_EQ(p->m_BagInfo.GetItemNub(), 0);
}
