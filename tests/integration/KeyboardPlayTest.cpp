// The game played by keys alone on the real programs: the way in, a fight
// (its story skipped by a key), the bag and a purchase, with the focus
// photographed on the main screen, the bag and a tip window, and every
// spoken line written to a transcript.
#include <fstream>

#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"

namespace integ {
namespace {

class KeyboardPlayTest : public IntegrationTest {
 protected:
  KeyboardPlayTest()
      : IntegrationTest(std::string(kServerConfig) +
                        "start_gold = 300\nwin_drops = 1\nencounter_plan = monster:1\nattack_plan = kill\n") {}

  // Tabs until the focus is on `caption` (as the `focus` command says it).
  // A prefix, when `part`: "[field] " finds the first field.
  ::testing::AssertionResult FocusOn(Player& p, const std::string& caption, int tabs = 24, bool part = false) {
    std::string seen;
    for (int i = 0; i <= tabs; ++i) {
      const lwtest::ScriptReply r = p.C().Run("focus");
      if (!r.ok) return ::testing::AssertionFailure() << "focus: " << r.error;
      if (part ? r.lines.size() == 1 && r.lines[0].rfind(caption, 0) == 0 : r.HasLine(caption))
        return ::testing::AssertionSuccess();
      seen += r.Joined() + " | ";
      if (auto k = p.Do("key tab"); !k) return k;
    }
    return ::testing::AssertionFailure() << "the focus never reached \"" << caption << "\": " << seen;
  }
  ::testing::AssertionResult Press(Player& p, const std::string& caption) {
    if (auto r = FocusOn(p, caption); !r) return r;
    return p.Do("key enter");
  }

  lwtest::TempDir m_Spoken{"lw-spoken"};
  Screenshots m_Shots{"lw-keys"};
};

std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(KeyboardPlayTest, TheWayInAFightTheBagAndAPurchaseByKeysAlone) {
  Player p("keys-device-1");
  const std::string transcript = m_Spoken / "spoken.txt";
  ASSERT_TRUE(p.Launch(AssetsDir(), {"--speak-to", transcript}));

  // The intro: a key shows its skip button, the focus lands on it.
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Expect(T("btn_jump")));
  ASSERT_TRUE(Press(p, T("btn_jump")));
  ASSERT_TRUE(p.Expect(T("btn_mac_enter")));
  ASSERT_TRUE(Press(p, T("btn_mac_enter")));

  // A new role: the portrait picker opens over the screen and takes the
  // focus; the name field by Tab, typed, Enter goes on.
  ASSERT_TRUE(p.Expect(T("role_register_pic")));
  ASSERT_TRUE(Press(p, "[r_0.PNG]"));
  ASSERT_TRUE(p.Do("wait 0.3"));
  ASSERT_TRUE(FocusOn(p, "[r_1.PNG]", 0)) << "the picker's first portrait";
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Do("wait 0.3"));
  ASSERT_TRUE(FocusOn(p, "[field] ", 12, true));
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(p.Do("key backspace"));
  ASSERT_TRUE(p.Do("type Keys"));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(Press(p, T("btn_create_role")));

  // The story: a key on each page; then the announcements, whose only
  // button has the focus.
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(p.Expect(T("story_continue"))) << "page " << page;
    ASSERT_TRUE(p.Do("key space"));
  }
  ASSERT_TRUE(p.Expect(kAnnouncement, 8));
  ASSERT_TRUE(FocusOn(p, T("btn_back"), 0));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.ExpectLine("Keys"));
  EXPECT_FALSE(p.Shows(kAnnouncement));
  ASSERT_TRUE(FocusOn(p, T("btn_search"), 0)) << "the main screen starts on its main action";
  ASSERT_TRUE(m_Shots.Shot(p, "keys-01-main-focus"));

  // A fight: Search, the opening skipped by a key, Attack, its story
  // skipped too, then the spoils.
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Expect(T("text_touch_mon"), 8));
  ASSERT_TRUE(p.Do("wait 1.2"));
  ASSERT_FALSE(p.Shows(T("attack_touch_mon"))) << "the opening is still told";
  ASSERT_TRUE(p.Do("key enter"));
  EXPECT_TRUE(p.Shows(T("attack_touch_mon"))) << "the rest shown at once";
  ASSERT_TRUE(FocusOn(p, T("btn_attack"), 0));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Expect(T("attack_mon_attack"), 5));
  ASSERT_TRUE(p.Do("key space"));
  EXPECT_TRUE(p.Shows(T("attack_mon_dead")));
  ASSERT_TRUE(FocusOn(p, T("btn_pick_dead"), 0));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Expect(T("text_pick_item")));
  ASSERT_TRUE(p.Do("wait 0.3"));
  ASSERT_TRUE(p.Do("key enter")) << "the first spoil has the focus";
  ASSERT_TRUE(Press(p, T("btn_back")));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));

  // The bag: Down walks its rows, the way back by the back key.
  ASSERT_TRUE(Press(p, T("btn_bag")));
  ASSERT_TRUE(p.Expect(T("btn_back")));
  ASSERT_TRUE(p.Do("wait 0.3"));
  ASSERT_TRUE(p.Do("key down"));
  ASSERT_TRUE(p.Do("key down"));
  const lwtest::ScriptReply row = p.C().Run("focus");
  ASSERT_TRUE(row.ok && row.lines.size() == 1);
  EXPECT_NE(row.lines[0].find("(1)"), std::string::npos) << "a bag row: " << row.lines[0];
  ASSERT_TRUE(m_Shots.Shot(p, "keys-02-bag-focus"));
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));

  // A purchase, and the tip window's OK by Enter.
  ASSERT_TRUE(Press(p, T("btn_shop")));
  ASSERT_TRUE(p.Expect(T("btn_buy")));
  ASSERT_TRUE(Press(p, T("btn_buy")));
  ASSERT_TRUE(p.Expect(T("tip_buy_shop_suc")));
  ASSERT_TRUE(FocusOn(p, T("btn_ok"), 0)) << "a tip window starts on OK";
  ASSERT_TRUE(m_Shots.Shot(p, "keys-03-tip-focus", 0.4));
  ASSERT_TRUE(p.Do("key enter"));
  EXPECT_FALSE(p.Shows(T("tip_buy_shop_suc")));
  ASSERT_TRUE(FocusOn(p, T("btn_buy"), 0)) << "the focus back where it was";
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());

  // What was said: the story, the fight, the captions, the tip.
  const std::string spoken = ReadAll(transcript);
  for (const std::string& line : {T("story_text_one"), T("attack_touch_mon"), T("attack_mon_dead"), T("btn_search"),
                                  T("tip_buy_shop_suc")})
    EXPECT_NE(spoken.find(line), std::string::npos) << "not said: " << line << "\nsaid:\n" << spoken;
}

}  // namespace
}  // namespace integ
