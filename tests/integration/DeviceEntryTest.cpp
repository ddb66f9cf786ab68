// A new device's way into the world through the real programs: quick login,
// role creation refused for an empty and for a taken name, then accepted,
// the story, the enter-game screen and the main screen with the new role.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/ServerDb.h"
#include "tests/support/game/GameClient.h"

namespace integ {
namespace {

class DeviceEntryTest : public IntegrationTest {};

TEST_F(DeviceEntryTest, NewDeviceCreatesARoleReadsTheStoryAndEntersTheWorld) {
  // Someone else already plays as "Taken".
  lwtest::GameClient other;
  ASSERT_TRUE(other.Connect(m_Server.Port()));
  ASSERT_GT(other.Play("taken@mail", "secret1", "Taken"), 0);

  Player p("device-entry-1");
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  // A device without a role lands on role creation, fields pre-filled.
  ASSERT_TRUE(p.Expect(T("role_register_pic")));

  // An emptied name is refused on the spot.
  ASSERT_TRUE(p.Fill(0, ""));
  ASSERT_TRUE(p.Do(kTapCreate));
  ASSERT_TRUE(p.CloseTip(T("tip_name_no")));

  // A name another role holds is refused by the server.
  ASSERT_TRUE(p.CreateRole("Taken", 5, true, "farewell all"));
  ASSERT_TRUE(p.CloseTip(T("tip_name_error")));
  EXPECT_TRUE(p.Shows(T("role_register_pic"))) << "still on role creation";

  // A free name goes through to the story.
  ASSERT_TRUE(p.Fill(0, "Newcomer"));
  ASSERT_TRUE(p.Do(kTapCreate));
  ASSERT_TRUE(p.ReadStory());
  ASSERT_TRUE(p.ReachMain("Newcomer"));

  // The panel shows what the server made of the role.
  EXPECT_TRUE(p.Shows("1")) << "level";
  EXPECT_TRUE(p.Shows("100")) << "gold";
  EXPECT_TRUE(p.Shows("90/100")) << "stamina";
  EXPECT_TRUE(p.Shows("100/100")) << "hit points";
  EXPECT_TRUE(p.Shows(T("text_jisha") + " 0 " + T("text_ren")));
  const lwtest::ScriptReply tree = p.C().Run("dump");
  ASSERT_TRUE(Ok(tree));
  EXPECT_TRUE(tree.HasPart("frame=r_5.PNG")) << "the chosen portrait on the panel";

  // And what it stored: portrait, sex, last words as typed.
  const auto role = ReadRole(m_Server.DbPath(), "Newcomer");
  ASSERT_TRUE(role.has_value());
  EXPECT_EQ(role->pic, 5);
  EXPECT_EQ(role->sex, 1);
  EXPECT_EQ(role->lastWords, "farewell all");
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Server.Alive());
}

}  // namespace
}  // namespace integ
