// The bag, equipment and synthesis screens on the real programs: two finds
// picked up on the item screen, one used, the box opened, a weapon worn (the
// attack rises), two pieces synthesised, and after a restart of both
// programs the same bag. A screenshot of every screen and panel on the way
// (in $LW_SCREENSHOT_DIR when set).
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"

namespace integ {
namespace {

// The next two searches find a bandage, then a stick (10001, grade 0).
constexpr const char* kInventoryConfig =
    "start_tili = 90\n"
    "chat_min_interval_ms = 0\n"
    "announcement = Integration notice\n"
    "encounter_plan = item:10302,item:10001\n";

constexpr const char* kRole = "行囊客";

class InventoryPlayTest : public IntegrationTest {
 protected:
  InventoryPlayTest() : IntegrationTest(kInventoryConfig) {}

  ::testing::AssertionResult Shot(Player& p, const std::string& name, double settle = 0.25) {
    return m_Shots.Shot(p, name, settle);
  }
  // The visible texts, for comparing one screen before and after a restart.
  static std::vector<std::string> Rows(Player& p, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& t : p.C().Texts())
      if (t.find(part) != std::string::npos) out.push_back(t);
    return out;
  }

  Screenshots m_Shots{"lw-inventory"};
};

TEST_F(InventoryPlayTest, PickUseWearSynthesiseAndKeepTheBag) {
  Player p("inventory-device-1");
  ASSERT_TRUE(IntoWorld(p, kRole));
  ASSERT_TRUE(p.SearchAndPick());
  ASSERT_TRUE(p.SearchAndPick());

  // The bag: the starting stick, the box, then what was picked up.
  const std::string stick = "木棍(" + T("weapon_dun") + "), " + T("text_nai");
  ASSERT_TRUE(p.Do("tap-text " + T("btn_bag")));
  ASSERT_TRUE(p.ExpectLine("绷带 (1)"));
  ASSERT_TRUE(p.ExpectLine(T("text_kongjian") + " 4/50"));
  ASSERT_TRUE(Shot(p, "inv-01-bag"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_equip")));  // the equipment filter
  ASSERT_TRUE(p.Do("wait 0.2"));
  EXPECT_FALSE(p.Shows("绷带 (1)"));
  EXPECT_EQ(Rows(p, stick).size(), 2u);
  ASSERT_TRUE(Shot(p, "inv-02-bag-equipment-filter"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_all")));

  // Use the bandage, then open the box (a stick and 50 gold).
  ASSERT_TRUE(p.Do("tap-text 绷带 (1)"));
  ASSERT_TRUE(p.Expect(T("btn_use")));
  ASSERT_TRUE(Shot(p, "inv-03-bag-item-panel"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_use")));
  ASSERT_TRUE(p.Expect(T("tip_item_use_suc")));
  ASSERT_TRUE(p.ExpectLine(T("text_kongjian") + " 3/50"));
  EXPECT_FALSE(p.Shows("绷带 (1)"));
  ASSERT_TRUE(p.Do("wait 1.7"));  // the toast floats away
  ASSERT_TRUE(p.Do("tap-text 求生补给包 (1)"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_use")));
  ASSERT_TRUE(p.Expect(T("tip_item_use_suc")));
  ASSERT_TRUE(p.ExpectLine(T("text_kongjian") + " 3/50"));
  EXPECT_EQ(Rows(p, stick).size(), 3u);
  // A stick's panel: its attributes and the put-on button.
  ASSERT_TRUE(p.TapCaption(stick + " 100"));
  ASSERT_TRUE(p.Expect(T("text_jichu")));
  ASSERT_TRUE(Shot(p, "inv-04-bag-equipment-panel"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));

  // The equipment screen: wear the stick of grade 1 from the weapon slot.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_equip")));
  ASSERT_TRUE(p.Expect(T("attrib_hit")));
  EXPECT_EQ(p.CountShown(T("text_full")), 5);
  EXPECT_FALSE(p.Shows("18"));
  ASSERT_TRUE(Shot(p, "inv-05-equipment"));
  ASSERT_TRUE(p.Do("tap 430 390"));  // the weapon slot
  ASSERT_TRUE(p.ExpectLine(stick + " 100"));
  ASSERT_TRUE(Shot(p, "inv-06-equipment-list"));
  ASSERT_TRUE(p.TapCaption(stick + " 100"));
  ASSERT_TRUE(p.Expect(T("text_jichu")));
  ASSERT_TRUE(Shot(p, "inv-07-equipment-list-panel"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_equip")));
  ASSERT_TRUE(p.Expect("木棍 " + T("tip_item_use_suc_equip")));
  ASSERT_TRUE(Shot(p, "inv-08-equipment-worn-tip"));
  ASSERT_TRUE(p.CloseTip("木棍 " + T("tip_item_use_suc_equip")));
  ASSERT_TRUE(p.ExpectLine(stick + " 100"));  // the slot now
  ASSERT_TRUE(p.ExpectLine("18")) << "attack 10 + the stick's 8";
  EXPECT_EQ(p.CountShown(T("text_full")), 4);
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));

  // Synthesis: the two sticks of grade 0 make one of grade 1 (blue).
  ASSERT_TRUE(p.Do("tap-text " + T("btn_syn")));
  ASSERT_TRUE(p.ExpectLine("木棍"));
  ASSERT_TRUE(Shot(p, "inv-09-synthesis"));
  ASSERT_TRUE(p.Do("tap-text 木棍"));
  ASSERT_TRUE(p.ExpectLine("木棍 2/2"));
  ASSERT_TRUE(Shot(p, "inv-10-synthesis-panel"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_syn")));
  ASSERT_TRUE(p.Expect(T("tip_syn_suc")));
  ASSERT_TRUE(p.ExpectLine("木棍 0/2"));
  ASSERT_TRUE(Shot(p, "inv-11-synthesis-done", 0.1));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_purple")));
  ASSERT_TRUE(p.Expect(T("text_syn_nothing")));
  ASSERT_TRUE(Shot(p, "inv-12-synthesis-nothing"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));

  // The bag now: the worn stick and the new one of grade 1.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_bag")));
  ASSERT_TRUE(p.ExpectLine(T("text_kongjian") + " 2/50"));
  const auto before = Rows(p, "木棍");
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(Shot(p, "inv-13-bag-after"));
  EXPECT_EQ(p.Quit(), 0);

  // Both programs again: the same bag, the weapon still worn.
  EXPECT_EQ(m_Server.Stop(), 0);
  StartServer();
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.ReachMain(kRole));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_bag")));
  ASSERT_TRUE(p.ExpectLine(T("text_kongjian") + " 2/50"));
  EXPECT_EQ(Rows(p, "木棍"), before);
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_equip")));
  ASSERT_TRUE(p.ExpectLine("18"));
  EXPECT_EQ(p.Quit(), 0);

  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
