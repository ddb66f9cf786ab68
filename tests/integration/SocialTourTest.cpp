// The chat, rankings, shop and gift-code screens photographed as a player
// goes through them, with another player talking and ranked beside them.
#include "server/Sql.h"
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/support/game/GameClient.h"

namespace integ {
namespace {

// Chat here has no minimum interval and no gold cost, so Rival can send three lines back to back.
// The gift-code part of the test types WELCOME from this text, so the two must change together.
constexpr const char* kTourConfig =
    "start_gold = 300\n"
    "chat_min_interval_ms = 0\n"
    "chat_gold_cost = 0\n"
    "announcement = Integration notice\n"
    "gift_code = WELCOME 88 10302:3 10251:1\n";

class SocialTourTest : public IntegrationTest {
 protected:
  SocialTourTest() : IntegrationTest(kTourConfig) {}
  Screenshots m_Shots{"lw-social-tour"};
};

// Fights of earlier days, as the combat rules write them, for the attack log.
constexpr const char* kFights =
    "INSERT INTO attack_log (at_hhmmss, map_id, attacker, weapon, attacked, colour, streak, created_at) VALUES "
    "(90530, 1, 'Rival', '', '路人甲', 0, 1, 0),"
    "(101500, 2, 'Rival', '消防斧', '路人乙', 2, 2, 0),"
    "(113000, 3, '疯狗', '猎枪', 'Rival', 3, 4, 0),"
    "(120500, 4, '疯狗', '猎枪', '一个名字非常非常长的倒霉蛋', 4, 12, 0);";

// Each part leaves the client where the next one starts. Back from chat leads to the rankings
// button, and back from the rankings to the shop button. The gift-code window is opened from
// inside the shop and, once closed, must show the shop's buy button again.
TEST_F(SocialTourTest, ChatRankingsShopAndGiftCodesPhotograph) {
  // The fights go straight into the database file, so the server is stopped first and must exit
  // with 0 before the file is opened here.
  ASSERT_EQ(m_Server.Stop(), 0);
  {
    // The inner block destroys this Database before StartServer runs, so the test no longer holds
    // it when the server opens the same file.
    srv::Database db(m_Server.DbPath());
    db.execFixed(kFights);
  }
  StartServer();
  lwtest::GameClient rival;
  // Rival joins only after the restart, since a connection made earlier would have ended with the
  // first server.
  ASSERT_TRUE(rival.Connect(m_Server.Port()));
  ASSERT_GT(rival.Play("rival@mail", "rival-pass", "Rival"), 0);

  Player p("social-tour-device");
  ASSERT_TRUE(IntoWorld(p, "旅人小七"));

  // Chat.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_chat")));
  // Waiting for the send button makes sure the chat screen is open before Rival starts talking.
  ASSERT_TRUE(p.Expect(T("btn_send")));
  for (const char* line : {"有人在海滩吗？", "I am at the pier, come along", "小心树林里的陷阱！"})
    ASSERT_TRUE(rival.Chat(line));
  // Only the last of the three lines is awaited; Rival sent it after the other two.
  ASSERT_TRUE(p.Expect("[Rival]:[小心树林里的陷阱！]"));
  ASSERT_TRUE(p.Do("tap-field 0"));
  ASSERT_TRUE(p.Do("type 我在码头等你"));
  ASSERT_TRUE(m_Shots.Shot(p, "social-01-chat-keyboard", 0.4));
  // Enter ends the typing, and the short wait gives the keyboard time to leave before the send
  // button is tapped.
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Do("wait 0.35"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_send")));
  ASSERT_TRUE(p.Expect(T("text_chat")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-02-chat-all"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_sys")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-03-chat-system"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));

  // Rankings.
  ASSERT_TRUE(p.Expect(T("btn_league")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_league")));
  ASSERT_TRUE(p.Expect(T("tip_rank_no_more")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-04-rankings-kills"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_life_list")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-05-rankings-survival"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_attack_list")));
  // This name comes from the second row of kFights, so seeing it shows that the inserted fights
  // reached the client through the restarted server.
  ASSERT_TRUE(p.Expect("路人乙"));
  ASSERT_TRUE(m_Shots.Shot(p, "social-06-rankings-attack-log"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));

  // The shop's pages, a purchase and the free gold.
  ASSERT_TRUE(p.Expect(T("btn_shop")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_shop")));
  ASSERT_TRUE(p.Expect(T("btn_buy")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-07-shop-items"));
  ASSERT_TRUE(p.Do("drag 320 250 320 600 0.4"));
  ASSERT_TRUE(m_Shots.Shot(p, "social-08-shop-items-scrolled", 1.0));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_box")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-09-shop-boxes"));
  // This tap goes by position, not by caption, so it depends on the page's layout. The gold page
  // is tapped at the same point below.
  ASSERT_TRUE(p.Do("tap 552 592"));
  ASSERT_TRUE(p.Expect(T("tip_buy_shop_suc")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-10-shop-bought", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_buy_shop_suc")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_gold")));
  ASSERT_TRUE(p.Expect(T("android_shop_01")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-11-shop-gold"));
  ASSERT_TRUE(p.Do("tap 552 592"));
  ASSERT_TRUE(p.Expect(T("tip_buy_gold_suc")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-12-shop-gold-paid", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_buy_gold_suc")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_get_gold_free")));
  ASSERT_TRUE(p.Expect(T("tip_get_gold_oneday")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-13-shop-free-gold-question", 0.4));
  // The question's own button carries the same caption as the one that opened it, so the same
  // command now gives the answer.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_get_gold_free")));
  ASSERT_TRUE(p.Do("wait 0.5"));
  ASSERT_TRUE(m_Shots.Shot(p, "social-14-shop-after-free-gold"));

  // Gift codes.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao")));
  ASSERT_TRUE(p.Expect(T("text_libao_ttf")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-15-gift-code"));
  ASSERT_TRUE(p.Do("tap-field 0"));
  // NOPE is not the code in kTourConfig, so the server must refuse it before the real one is
  // tried.
  ASSERT_TRUE(p.Do("type NOPE"));
  ASSERT_TRUE(m_Shots.Shot(p, "social-16-gift-code-keyboard", 0.4));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Do("wait 0.35"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao_get")));
  ASSERT_TRUE(p.Expect(T("tip_libao_id_error")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-17-gift-code-refused", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_libao_id_error")));
  ASSERT_TRUE(p.Fill(0, "WELCOME", 8));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao_get")));
  ASSERT_TRUE(p.Expect(T("tip_libao_item_list")));
  ASSERT_TRUE(m_Shots.Shot(p, "social-18-gift-received"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(p.Expect(T("btn_buy")));
  // The last two checks are EXPECTs, so the pictures are still checked when the client exits with
  // another code.
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
