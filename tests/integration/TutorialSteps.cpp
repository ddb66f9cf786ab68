/*
 * Drives the real client through the tutorial in three stages that callers run in order: a new
 * role, the way to the travel copy, and the way from there to the closing window. The last two
 * chain their actions on a Steps object, which keeps one result for the whole stage and hands it
 * back at the end. They are separate so that a caller can do something between them, such as
 * restarting the client at the travel copy. Each stage expects the screen the one before it left.
 */
#include "tests/integration/TutorialSteps.h"

namespace integ {

namespace {

// Runs the steps in order; the first failure, named by its step, ends them.
class Steps {
 public:
  // The player and the screenshots are held by reference, so both must outlive this object; only
  // the prefix is its own.
  Steps(Player& p, Screenshots& shots, std::string prefix) : m_P(p), m_Shots(shots), m_strPrefix(std::move(prefix)) {}
  Steps& Do(const std::string& command) { return Check(m_P.Do(command), command); }
  Steps& Expect(const std::string& text, double seconds = 5) { return Check(m_P.Expect(text, seconds), text); }
  Steps& Line(const std::string& text, double seconds = 5) { return Check(m_P.ExpectLine(text, seconds), text); }
  Steps& Copy(const std::string& caption) { return Check(TapCopy(m_P, caption), "copy " + caption); }
  Steps& Shot(const std::string& name, double settle = 0.5) {
    // With the prefix "tutorial", the name "01-welcome" gives the picture "tutorial-01-welcome".
    return Check(m_Shots.Shot(m_P, m_strPrefix + "-" + name, settle), name);
  }
  Steps& Absent(const std::string& text) {
    return Check(m_P.Shows(text) ? ::testing::AssertionFailure() << "still shown" : ::testing::AssertionSuccess(),
                 "absent " + text);
  }
  Steps& Check(::testing::AssertionResult r, const std::string& what) {
    // Once m_Result is a failure it is not overwritten, so the message names the earliest step
    // that went wrong, not a later consequence.
    if (m_Result && !r) m_Result = r << " (at: " << what << ")";
    return *this;
  }
  ::testing::AssertionResult Result() const { return m_Result; }

 private:
  Player& m_P;
  Screenshots& m_Shots;
  std::string m_strPrefix;
  ::testing::AssertionResult m_Result = ::testing::AssertionSuccess();
};

// The packaged names the tour shows.
const std::string kPack = "求生补给包";
// The description does not contain the pack's name, so finding it shows that the item's panel is
// open and not just the bag's list.
const std::string kPackDesc = "新人的求生补给";
const std::string kStickDesc = "随手捡来的粗木棍";
const std::string kArea0 = "登陆海滩";

}  // namespace

::testing::AssertionResult NewTourRole(Player& p, const std::string& assetsDir, std::string_view name) {
  if (!p.Launch(assetsDir)) return ::testing::AssertionFailure() << "the client did not start";
  if (auto r = p.SkipIntro(); !r) return r;
  if (auto r = p.DeviceLogin(); !r) return r;
  // The device must not have a role yet: this waits for role creation to follow the login.
  if (auto r = p.Expect(T("role_register_pic")); !r) return r << "no role creation";
  if (auto r = p.CreateRole(name, 1, false); !r) return r;
  if (auto r = p.ReadStory(); !r) return r;
  return p.Expect(name, 8);
}

::testing::AssertionResult TapCopy(Player& p, const std::string& caption) {
  // The wait comes first, so that the tap is not sent before the copy has appeared.
  if (auto r = p.ExpectLine(caption); !r) return r;
  return p.Do("tap-text " + caption);
}

::testing::AssertionResult TourToTravelCopy(Player& p, Screenshots& shots, const std::string& prefix) {
  Steps s(p, shots, prefix);
  s.Expect(T("help_1")).Shot("01-welcome", 0.4).Do("tap-text " + T("btn_next"));
  s.Line(T("btn_bag")).Shot("02-bag-copy").Copy(T("btn_bag"));
  // The bag: the tutorial item, its panel and use button, the level-up in the veil.
  s.Line(kPack, 3).Shot("03-bag-item").Do("key back").Do("wait 0.3").Line(kPack, 0.1);
  s.Do("tap-text " + kPack).Expect(kPackDesc).Shot("04-item-panel");
  s.Do("tap-text " + T("btn_use")).Expect(T("text_level_up")).Shot("05-level-up");
  s.Copy(T("btn_ok")).Shot("06-bag-back").Copy(T("btn_back"));
  // The equipment: the weapon slot, the list's weapon, its panel and equip button.
  s.Copy(T("btn_equip")).Line(T("text_full"), 3).Shot("08-weapon-slot");
  s.Do("tap-text " + T("text_full")).Expect(T("text_nai")).Shot("09-weapon-button");
  // The weapon is tapped by position, so this depends on the list's layout; its description then
  // confirms that the right panel opened.
  s.Do("tap 320 680").Expect(kStickDesc).Shot("10-weapon-panel");
  // Here the equip caption belongs to the weapon's panel; the same caption opened the equipment
  // screen a few steps earlier.
  s.Do("tap-text " + T("btn_equip")).Expect(T("text_level_up")).Copy(T("btn_ok"));
  s.Shot("11-equipment-back").Copy(T("btn_back"));
  s.Line(T("btn_move"), 3).Shot("12-travel-copy");
  return s.Result();
}

::testing::AssertionResult TourFromTravelCopy(Player& p, Screenshots& shots, const std::string& prefix) {
  Steps s(p, shots, prefix);
  // The map: area 0's copy and its travel window; the journey ends in a fight.
  s.Copy(T("btn_move")).Line(kArea0, 3).Shot("13-area-copy").Do("key back").Do("tap-text " + kArea0);
  // CloseTip has no wrapper in Steps, so its result goes through Check directly, with a label for
  // the message.
  s.Check(p.CloseTip(T("tip_move_ok")), "travel window");
  // The journey has to run out before the fight begins, hence 20 seconds instead of the usual 5.
  s.Line(T("btn_attack"), 20).Shot("14-attack-copy").Do("tap-text " + T("btn_attack"));
  s.Expect(T("text_level_up"), 10).Shot("15-fight-level-up").Copy(T("btn_ok"));
  s.Shot("16-fight-back").Copy(T("btn_back"));
  // The search finds an item; its pick-up ends the tour.
  s.Copy(T("btn_search")).Line(T("btn_pick"), 10).Shot("18-pick-copy").Do("tap-text " + T("btn_pick"));
  s.Expect(T("text_level_up"), 5).Shot("19-pick-level-up").Copy(T("btn_ok")).Copy(T("btn_back"));
  s.Expect(T("help_2"), 5).Shot("21-closing", 0.4);
  s.Check(p.CloseTip(T("help_2")), "closing window");
  return s.Result();
}

}  // namespace integ
