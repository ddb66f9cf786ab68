// The combat screen: the opening and attack stories by encounter and
// exchange, the outcome and where the back button leads, the line timing,
// the back key's guard, an exchange that arrives before the screen is built,
// and the face-to-face panel.
#include <cstring>

#include "engine/Menu.h"
#include "engine/Services.h"
#include "screens/game/DeadScene.h"
#include "screens/game/DropPickupScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "tests/screens/MainScreenFixture.h"

#include "widgets/TipWnd.h"
#include "widgets/LoadingLayer.h"
#include "widgets/StoryLine.h"

namespace screentest {
namespace {

// The opponent's numbers in the cases below.
constexpr const char* kName = "Wolf";
// Used both to fill the model in SetMonster and to build the expected sentences, so the two cannot
// drift apart.
constexpr const char* kWeapon = "Fang";

// One exchange of blows: the first blow's damage and whether it killed, whether there was a strike
// back, whether that succeeded, its damage and whether it killed, then the experience. Cases fill
// it by position and leave the tail at zero, so {30, 1} is a deadly blow of 30 with no strike
// back. Changing the field order would silently change every case.
struct SExchange {
  int damage = 0, dead = 0, back = 0, backSuc = 0, backDamage = 0, backDead = 0, exp = 0;
};

// An exchange reaches the screen in two ways: placed in g_PlayerInfo before the build, where the
// opening story tells it, or delivered after the player's attack, where the attack story does.
// SetExchange serves the first way and ExchangeBody the second, both from the same SExchange.
class CombatSceneTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before going on to connect.
    if (HasFatalFailure()) return;
    Connect();
  }

  // A move of 0 opens with the search line and 1 with the arrival line. An ambush of 1 means the
  // opponent has struck already, and a player of 1 makes the opponent another player. The maximum
  // stays at 40 whatever hp is, so hp can be set below it or even below zero.
  static void SetMonster(int move, int ambush, int hp = 40, int player = 0) {
    STouchMonster& m = g_PlayerInfo.m_TouchMonster;
    // Cleared first, so that no field of the case before shows through.
    m.Clear();
    m.m_nMove = move;
    m.m_nPlayer = player;
    m.m_nAmbush = ambush;
    m.m_nPic = 2;
    std::snprintf(m.m_szName, sizeof m.m_szName, "%s", kName);
    std::snprintf(m.m_szWeapon, sizeof m.m_szWeapon, "%s", kWeapon);
    m.m_nWeaponColor = 2;
    m.m_nHP = hp;
    m.m_nMaxHP = 40;
    m.m_nLV = 4;
  }
  // Writes straight to the model, as if the server's message had come before the screen was built.
  // It must therefore run before Open().
  static void SetExchange(const SExchange& x) {
    STouchAttack& a = g_PlayerInfo.m_TouchAttack;
    a.Clear();
    a.m_nDamage = x.damage;
    a.m_nDead = x.dead;
    a.m_nBack = x.back;
    a.m_nBackSuc = x.backSuc;
    a.m_nBackDamage = x.backDamage;
    a.m_nBackDead = x.backDead;
    a.m_nExp = x.exp;
  }
  // The same exchange as a server message. After the leading -1 the seven values stand in the
  // order of SExchange, with backSuc before backDamage.
  static lwtest::Bytes ExchangeBody(const SExchange& x) {
    return Body(MSG_STOC_Touch_Attack, {-1, x.damage, x.dead, x.back, x.backSuc, x.backDamage, x.backDead, x.exp});
  }

  // The opening story is made from g_PlayerInfo during the build, so the opponent and any early
  // exchange must be set before this is called. Later changes to the model do not alter lines
  // already made.
  TouchMonsterScene* Open() {
    Director()->replaceScene(TouchMonsterScene::scene());
    Step();
    return Mng().m_pTouchMonsterScene;
  }
  // Lets a whole story be told.
  void TellAll() { StepFor(12); }

  // The lines' texts in order. Each must also lie where it is read: line n
  // at (62, 420 - 40 n), downward from the first, its parts 10 points apart.
  static std::vector<std::string> Lines(const eng::Node* layer) {
    std::vector<std::string> out;
    for (const eng::Node* holder : layer->getChildren()) {
      out.push_back(StoryLine::LineText(holder));
      // Counted after the push, so the first line has n = 0 and sits at 420; the third has n = 2
      // and sits at 420 - 80 = 340.
      const float n = static_cast<float>(out.size() - 1);
      EXPECT_EQ(holder->getPosition(), eng::Vec2(62, 420 - StoryLine::kLineStep * n)) << out.back();
      // Each part must start where the one before ended plus the gap: after a part 50 wide the
      // next is expected at 60. A mismatch is reported with the line's text and the walk goes on,
      // so the full list is still returned.
      float x = 0;
      for (const eng::Node* part : holder->getChildren()) {
        EXPECT_FLOAT_EQ(part->getPositionX(), x) << out.back();
        EXPECT_FLOAT_EQ(part->getPositionY(), 0) << out.back();
        x += part->getContentSize().width + StoryLine::kPartGap;
      }
    }
    return out;
  }

  // The expected lines, by the story's own words.
  static std::string T(const char* key) { return Text(key); }
  static std::string Search() { return T("attack_search"); }
  // The map with id 2 and the number 42 are not set by SetMonster. They have to agree with the
  // state the fixture prepares, or the arrival case fails.
  static std::string Arrival() {
    char text[256];
    std::snprintf(text, sizeof text, "%s %s(%d%s)", Text("attack_move").c_str(),
                  g_MainApp.m_LibMngData.m_MapDataLib.GetMapNameByID(2), 42, Text("text_ren").c_str());
    return text;
  }
  // The damage sentence is the same for either side's blow; only its place in the story tells
  // whose it was.
  static std::string Nub(int n) { return T("attack_build") + " " + std::to_string(n) + " " + T("attack_damage"); }
  static std::string Named(const char* key) { return std::string(kName) + " " + T(key); }
  static std::string Exp(int n) { return T("tip_add_exp") + " " + std::to_string(n); }
  static std::string Seen() { return T("attack_you_see") + " " + kName; }
  static std::string BeAttack() { return Named("attack_you"); }
  // Holds only for an opponent armed with kWeapon; the test of the unarmed opponent puts its
  // sentence together itself.
  static std::string AttackWeapon() {
    return std::string(kName) + " " + T("btn_use") + " " + kWeapon + " " + T("attack_you_attack");
  }
  // The player's answer to an ambush. It shares its opening words with YouAttack(), the first line
  // of the player's own attack, and differs only in its ending.
  static std::string AttackBack() { return T("attack_you_can") + " " + kName + " " + T("attack_back"); }
  static std::string YouAttack() { return T("attack_you_can") + " " + kName + " " + T("attack_mon_attack"); }
  // The weapon named is the one for bare hands, so these lines hold only while the fixture's
  // player carries no weapon.
  static std::string YouUse() {
    return T("attack_you_use") + " " + T("text_no_weapon") + " " + T("attrib_attack") + " " + kName;
  }

  // Leaves by the back button; returns the request sent (0: none).
  uint32_t Leave(TouchMonsterScene* screen) {
    m_Engine.tapNode(screen->m_pBackItem);
    // The second step lets the change of screen finish, so callers can test the screen slots right
    // after this returns.
    Step(2);
    // Returning 0 for silence lets a caller check a leave that sends and one that does not with a
    // single comparison.
    return NoRequest() ? 0 : NextRequest();
  }
};

// Here the player strikes first: damage and dead describe the blow on the opponent, and the back
// fields the opponent's answer. Each case runs one encounter from the opening to the screen that
// follows it.
TEST_F(CombatSceneTest, SeenFirstThenTheAttackAsTheExchangeSays) {
  // The hit points shown are the screen's own subtraction, corrected by what the server reports. 5
  // from 40 gives 35, and a deadly 45 from 40 stops at 0. 30 from 20 would give -10, but since the
  // opponent is reported alive it shows 1.
  struct Case {
    const char* what;
    SExchange x;
    std::vector<std::string> attackLines;
    int outcome;
    const char* backKey;
    int hpShown;
  } cases[] = {
      {"miss, no strike back", {0, 0, 0}, {YouAttack(), YouUse(), T("attack_no_hit"), Named("attack_mon_no_back")},
       TouchMonsterScene::OUTCOME_NONE, "btn_back", 40},
      {"kill", {45, 1, 0, 0, 0, 0, 12},
       {YouAttack(), YouUse(), Nub(45), Named("attack_dead"), T("attack_mon_dead"), Exp(12)},
       TouchMonsterScene::OUTCOME_WIN, "btn_pick_dead", 0},
      {"30 on 20 reported alive, struck back", {30, 0, 1, 1, 7, 0},
       {YouAttack(), YouUse(), Nub(30), Named("attack_back_you"), Nub(7)}, TouchMonsterScene::OUTCOME_NONE,
       "btn_back", 1},
      {"the strike back fails", {5, 0, 1, 0}, {YouAttack(), YouUse(), Nub(5), Named("attack_back_error")},
       TouchMonsterScene::OUTCOME_NONE, "btn_back", 35},
      {"the strike back misses", {5, 0, 1, 1, 0}, {YouAttack(), YouUse(), Nub(5), Named("attack_back_you"),
                                                   T("attack_no_hit")},
       TouchMonsterScene::OUTCOME_NONE, "btn_back", 35},
      {"the strike back kills", {5, 0, 1, 1, 50, 1},
       {YouAttack(), YouUse(), Nub(5), Named("attack_back_you"), Nub(50), T("attack_you_dead")},
       TouchMonsterScene::OUTCOME_DEAD, "btn_no_dead", 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the case with 30 damage starts at 20 hit points, which makes the plain subtraction
    // contradict the report that the opponent lives.
    const bool lowHp = c.x.damage == 30;
    SetMonster(0, 0, lowHp ? 20 : 40);
    // An exchange left from the previous case must not be in the model when the new opening is
    // built.
    g_PlayerInfo.m_TouchAttack.Clear();
    TouchMonsterScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Lines(screen->m_pDescLayer),
              (std::vector<std::string>{Search(), Seen(), T("attack_mon"), T("attack_touch_mon")}));
    // The buttons stay hidden until the story has been told, so the player cannot attack or leave
    // during it.
    EXPECT_FALSE(Shown(screen->m_pMenu));
    TellAll();
    ASSERT_TRUE(Shown(screen->m_pAttackItem));
    ASSERT_TRUE(Shown(screen->m_pBackItem));

    m_Engine.tapNode(screen->m_pAttackItem);
    Step();
    ASSERT_EQ(NextRequest(), MSG_CTOS_Touch_Attack);
    // The loading layer stands for the pending request. It has to go when the exchange arrives, or
    // the screen would stay covered.
    EXPECT_NE(Mng().m_pLoadingLayer.get(), nullptr);
    Deliver(ExchangeBody(c.x));
    EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
    // The attack story replaces the opening one; both layers place their lines from the same spot
    // and would overlap if both were shown.
    EXPECT_FALSE(Shown(screen->m_pDescLayer));
    EXPECT_EQ(Lines(screen->m_pAttackLayer), c.attackLines);
    EXPECT_EQ(screen->m_nOutcome, c.outcome);
    EXPECT_EQ(g_PlayerInfo.m_TouchAttack.m_nExp, 0) << "the experience is shown once";
    // Index 1 is the opponent's side of the panel and index 0 the player's.
    EXPECT_EQ(screen->m_pHPLabel[1]->getString(), std::to_string(c.hpShown) + "/40");
    TellAll();
    EXPECT_FALSE(Shown(screen->m_pAttackItem)) << "one attack per encounter";
    ASSERT_TRUE(Shown(screen->m_pBackItem));
    EXPECT_EQ(screen->m_pBackLabel->getString(), Text(c.backKey));

    const uint32_t sent = Leave(screen);
    // Only an encounter without a victor is still open and has to be cancelled at the server.
    // After a win or a death nothing is sent.
    EXPECT_EQ(sent, c.outcome == TouchMonsterScene::OUTCOME_NONE ? MSG_CTOS_Cancel_Attack : 0u);
    EXPECT_EQ(Mng().m_pTouchMonsterScene, nullptr);
    // Exactly one following screen may exist: the main screen after no outcome, the death screen
    // after a death, the pickup screen after a win.
    EXPECT_EQ(Mng().m_pMainScene != nullptr, c.outcome == TouchMonsterScene::OUTCOME_NONE);
    EXPECT_EQ(Mng().m_pDeadScene != nullptr, c.outcome == TouchMonsterScene::OUTCOME_DEAD);
    EXPECT_EQ(Mng().m_pDropPickupScene != nullptr, c.outcome == TouchMonsterScene::OUTCOME_WIN);
    RunBaseScreen();
  }
}

// In an ambush the roles are reversed: damage and dead describe the blow on the player, and the
// back fields the player's answer. The same {30, 1} that would be a win in an attack of the
// player's is a death here.
TEST_F(CombatSceneTest, AnAmbushIsToldAtTheOpeningAndOffersNoAttack) {
  struct Case {
    const char* what;
    int move;
    int hpAfter;  // the opponent's, as the server sends it
    SExchange x;
    std::vector<std::string> lines;
    int outcome;
    const char* backKey;
    const char* hpShown;
  } cases[] = {
      {"kills the player on arrival", 1, 40, {30, 1}, {Arrival(), BeAttack(), AttackWeapon(), Nub(30),
                                                       T("attack_you_dead")},
       TouchMonsterScene::OUTCOME_DEAD, "btn_no_dead", "40/40"},
      {"misses, no strike back", 0, 40, {0}, {Search(), BeAttack(), AttackWeapon(), T("attack_no_hit"),
                                              T("attack_no_back")},
       TouchMonsterScene::OUTCOME_NONE, "btn_back", "40/40"},
      {"struck back, the opponent runs", 0, 31, {6, 0, 1, 0, 9},
       {Search(), BeAttack(), AttackWeapon(), Nub(6), AttackBack(), Nub(9), T("attack_mon_run")},
       TouchMonsterScene::OUTCOME_NONE, "btn_back", "31/40"},
      {"the strike back misses", 0, 40, {6, 0, 1, 0, 0},
       {Search(), BeAttack(), AttackWeapon(), Nub(6), AttackBack(), T("attack_no_hit"), T("attack_mon_run")},
       TouchMonsterScene::OUTCOME_NONE, "btn_back", "40/40"},
      {"the strike back kills", 0, -5, {6, 0, 1, 0, 45, 1, 20},
       {Search(), BeAttack(), AttackWeapon(), Nub(6), AttackBack(), Nub(45), Named("attack_dead"),
        T("attack_mon_dead"), Exp(20)},
       TouchMonsterScene::OUTCOME_WIN, "btn_pick_dead", "0/40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The opponent's hit points arrive with the exchange already counted, so the screen must not
    // subtract again: after an answer of 9 the value 31 is shown as 31/40, not 22/40. A value of
    // -5 is shown as 0.
    SetMonster(c.move, 1, c.hpAfter);
    // Set before Open(), as the opening itself tells an ambush's exchange.
    SetExchange(c.x);
    TouchMonsterScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Lines(screen->m_pDescLayer), c.lines);
    EXPECT_EQ(screen->m_nOutcome, c.outcome);
    EXPECT_EQ(screen->m_pHPLabel[1]->getString(), c.hpShown);
    // The longest story here has nine lines. The last appears at about 8.2 seconds and the menu at
    // about 8.7, well inside the 12 that TellAll() waits.
    TellAll();
    EXPECT_FALSE(Shown(screen->m_pAttackItem));
    ASSERT_TRUE(Shown(screen->m_pBackItem));
    EXPECT_EQ(screen->m_pBackLabel->getString(), Text(c.backKey));
    // A late exchange changes nothing: an ambush has no attack of the player's.
    Deliver(ExchangeBody({10, 1}));
    EXPECT_TRUE(Lines(screen->m_pAttackLayer).empty());
    // The late exchange claimed a kill, yet the way out still follows the outcome fixed at the
    // opening.
    EXPECT_EQ(Leave(screen), c.outcome == TouchMonsterScene::OUTCOME_NONE ? MSG_CTOS_Cancel_Attack : 0u);
    EXPECT_EQ(Mng().m_pDeadScene != nullptr, c.outcome == TouchMonsterScene::OUTCOME_DEAD);
    EXPECT_EQ(Mng().m_pDropPickupScene != nullptr, c.outcome == TouchMonsterScene::OUTCOME_WIN);
    RunBaseScreen();
  }
}

TEST_F(CombatSceneTest, LinesShowOneASecondAndTheMenuHalfASecondAfterTheLast) {
  SetMonster(0, 1);
  // A miss without an answer gives five lines: search, attack, weapon, no hit, no strike back.
  SetExchange({0});
  TouchMonsterScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  // A reference to the live children, so each round of the loop below sees the visibility of that
  // moment.
  const auto& lines = screen->m_pDescLayer->getChildren();
  ASSERT_EQ(lines.size(), 5u);
  // One frame of slack around each moment: the first step carries the
  // frame the lines were made in.
  struct Moment {
    // Line n, counted from 0, is due at about 0.2 + n seconds: the first at 0.2, the fifth at 4.2,
    // and the menu at 4.7. Most moments come in pairs just before and just after such a time, so a
    // shift of a tenth of a second is caught.
    float at;
    size_t linesShown;
    bool menu;
  } moments[] = {{0.15f, 0, false}, {0.25f, 1, false}, {1.25f, 2, false}, {4.15f, 4, false},
                 {4.25f, 5, false}, {4.65f, 5, false}, {4.75f, 5, true}};
  float now = 0;
  for (const Moment& m : moments) {
    // The moments are measured from the opening, while StepFor takes a duration. From 0.15 to 0.25
    // only the 0.1 between them is stepped.
    StepFor(m.at - now);
    now = m.at;
    size_t shown = 0;
    for (const eng::Node* line : lines) shown += Shown(line) ? 1 : 0;
    EXPECT_EQ(shown, m.linesShown) << "at " << m.at;
    EXPECT_EQ(Shown(screen->m_pMenu), m.menu) << "at " << m.at;
  }
}

TEST_F(CombatSceneTest, ATapOrEnterShowsTheRestOfTheStoryAtOnce) {
  auto speech = std::make_shared<eng::RecordingSpeech>();
  eng::Services::setSpeech(speech);
  for (const bool byKey : {false, true}) {
    SetMonster(0, 1);
    SetExchange({0});
    TouchMonsterScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    // At 1.3 seconds the lines due at 0.2 and 1.2 are out and three are still waiting.
    StepFor(1.3f);
    const auto& lines = screen->m_pDescLayer->getChildren();
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_FALSE(Shown(lines.back()));
    ASSERT_EQ(speech->lines().size(), 2u) << "the lines shown so far are said";
    if (byKey) {
      Director()->queueNavKey(eng::NavKey::Enter);
    } else {
      // The touch begins and ends in separate frames; the end is handled by the step that also
      // serves the Enter branch.
      Director()->queueTouch(eng::TouchPhase::Began, 3, {320, 600});
      Step();
      Director()->queueTouch(eng::TouchPhase::Ended, 3, {320, 600});
    }
    Step();
    for (const eng::Node* line : lines) EXPECT_TRUE(Shown(line)) << (byKey ? "Enter" : "tap");
    EXPECT_TRUE(Shown(screen->m_pMenu)) << "the buttons come forward";
    // The expected speech is built from the whole story, so the two lines said before the skip
    // must not be repeated by it.
    std::vector<std::string> told;
    for (const eng::Node* line : lines) told.push_back(StoryLine::LineText(line));
    // With keys, the focus then says the button it lands on: an ambush
    // offers only the way back.
    if (byKey) told.push_back(Text("btn_back"));
    EXPECT_EQ(speech->lines(), told) << "the rest is said, once";
    // Long enough to pass the times at which the skipped lines would have appeared, 2.2 to 4.2
    // seconds, so a timer left running would be heard.
    StepFor(5);
    EXPECT_EQ(speech->lines().size(), told.size()) << "nothing is told twice";
    if (byKey) {
      EXPECT_EQ(Director()->getFocus()->focused(), screen->m_pBackItem);
    }
    // The old screen is gone before the recorder is cleared, so nothing it says on leaving counts
    // in the next round.
    Director()->replaceScene(eng::Scene::create());
    Step();
    speech->clear();
  }
}

TEST_F(CombatSceneTest, EffectsSoundAsTheirLinesAppearAndFollowTheMusicSwitch) {
  using E = std::vector<std::string>;
  // Struck back and killed: the player's blow, the strike back, the kill.
  SetMonster(0, 1);
  // Nine lines result. The player takes 6 in the fourth line, the answer of 45 is the sixth, and
  // the death of the opponent follows.
  SetExchange({6, 0, 1, 0, 45, 1, 20});
  TouchMonsterScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  // The fourth line is due at 3.2 seconds, so the checks at 3.1 and 3.3 stand on either side of
  // it. This ties the sound to the line's appearance and not to the build of the story.
  StepFor(3.1f);
  EXPECT_EQ(m_pMusic->effects(), E{}) << "the blow's line is not shown yet";
  StepFor(0.2f);
  EXPECT_EQ(m_pMusic->effects(), E{"sfx_hit.wav"});
  TellAll();
  EXPECT_EQ(m_pMusic->effects(), (E{"sfx_hit.wav", "sfx_hit.wav", "sfx_kill.wav"}));
  Tap(eng::test::HeadlessEngine::worldCentre(screen->m_pBackItem));
  EXPECT_EQ(m_pMusic->effects().back(), "sfx_click.wav") << "a button press";

  eng::Services::settings().setInt("music", 0);
  // The recorder keeps the effects of the first half, so silence is shown by a count that does not
  // grow.
  const size_t before = m_pMusic->effects().size();
  SetMonster(0, 1);
  SetExchange({6, 0, 1, 0, 45, 1, 20});
  // The button press above was already leaving the first fight. An empty scene is put in between
  // so that the second one starts from a new build.
  Director()->replaceScene(eng::Scene::create());
  Step();
  screen = Open();
  ASSERT_NE(screen, nullptr);
  TellAll();
  Tap(eng::test::HeadlessEngine::worldCentre(screen->m_pBackItem));
  EXPECT_EQ(m_pMusic->effects().size(), before) << "the music switch silences the effects too";
  // Switched back on, since the setting is reached through static eng::Services and not through
  // the fixture.
  eng::Services::settings().setInt("music", 1);
}

// The key is tried in each phase of the fight: opening story, pending attack, attack story, and
// finally with the menu shown. Only the last may leave, and it must send the same cancel request
// as the button.
TEST_F(CombatSceneTest, TheBackKeyWorksOnlyWhenTheBackButtonCould) {
  SetMonster(0, 0);
  g_PlayerInfo.m_TouchAttack.Clear();
  TouchMonsterScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  m_Engine.backKey();
  Step();
  EXPECT_TRUE(NoRequest()) << "the story is being told";
  EXPECT_NE(Mng().m_pTouchMonsterScene, nullptr);
  TellAll();
  m_Engine.tapNode(screen->m_pAttackItem);
  Step();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Touch_Attack);
  m_Engine.backKey();
  Step();
  EXPECT_TRUE(NoRequest()) << "the attack is pending";
  // A hit without a kill or an answer leaves the encounter open, which is why leaving later has to
  // send a cancel.
  Deliver(ExchangeBody({3, 0, 0}));
  m_Engine.backKey();
  Step();
  EXPECT_TRUE(NoRequest()) << "the attack story is being told";
  TellAll();
  m_Engine.backKey();
  Step(2);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Cancel_Attack);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  RunBaseScreen();
}

TEST_F(CombatSceneTest, AnExchangeBeforeTheBuildIsToldByTheOpening) {
  SetMonster(0, 1, 40);
  g_PlayerInfo.m_TouchAttack.Clear();
  // Registered but not yet built, as during the rotating zoom.
  eng::Scene* scene = TouchMonsterScene::scene();
  // The director does not hold the scene yet, so the test keeps its own reference while the
  // message is delivered. It gives it up once replaceScene has been handed the scene.
  scene->retain();
  // The slot is filled by scene() itself, before any layer exists. Message handlers can therefore
  // meet a screen that has nothing to draw on.
  ASSERT_NE(Mng().m_pTouchMonsterScene, nullptr);
  Deliver(ExchangeBody({8, 0, 0}));
  // With no layers to write to, the exchange must be kept in the model, where the build will find
  // it.
  EXPECT_EQ(g_PlayerInfo.m_TouchAttack.m_nDamage, 8);
  Director()->replaceScene(scene);
  scene->release();
  Step();
  TouchMonsterScene* screen = Mng().m_pTouchMonsterScene;
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Lines(screen->m_pDescLayer),
            (std::vector<std::string>{Search(), BeAttack(), AttackWeapon(), Nub(8), T("attack_no_back")}));
  // Told by the opening, the exchange must not appear a second time as an attack of the player's.
  EXPECT_TRUE(Lines(screen->m_pAttackLayer).empty());
  RunBaseScreen();
}

TEST_F(CombatSceneTest, ANewEncounterForgetsTheLastExchangeAndSpoils) {
  // Leaves traces of an earlier fight, 33 experience and one dropped item, which the new
  // opponent's message has to wipe.
  SetExchange({0, 0, 0, 0, 0, 0, 33});
  g_PlayerInfo.m_DropItem[0].m_nItemID = 10001;
  lwtest::Bytes monster = Body(MSG_STOC_Touch_Monster, {0, 0, 0, 2});
  // 64 zero bytes lie between the first four numbers and the last four. The 30 behind them is read
  // back as m_nHP below, which shows that the body lines up with what the client reads.
  monster.resize(monster.size() + 64, 0);
  for (int32_t v : {0, 30, 40, 3}) {
    // The numbers are appended as raw bytes in the machine's own order.
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    monster.insert(monster.end(), p, p + 4);
  }
  Deliver(monster);
  EXPECT_EQ(g_PlayerInfo.m_TouchAttack.m_nExp, 0);
  // A negative item id marks an empty slot, so zero would not be enough here.
  EXPECT_LT(g_PlayerInfo.m_DropItem[0].m_nItemID, 0);
  EXPECT_EQ(g_PlayerInfo.m_TouchMonster.m_nHP, 30);
  // And a seen-first opening never shows an experience line.
  g_PlayerInfo.m_TouchAttack.m_nExp = 33;
  TouchMonsterScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  // The four lines of a seen-first opening and no fifth for the experience, though the model holds
  // some.
  EXPECT_EQ(Lines(screen->m_pDescLayer).size(), 4u);
  RunBaseScreen();
}

TEST_F(CombatSceneTest, ThePanelShowsBothSides) {
  // The opponent is a player with 30 of 40 hit points. The other side's values, 60 of 120 and
  // level 3, come from the fixture.
  SetMonster(0, 0, 30, 1);
  TouchMonsterScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  for (const char* text : {"Wanderer", kName, "60/120", "30/40", kWeapon, "Lv\r\n 3", "Lv\r\n 4"})
    EXPECT_NE(m_Engine.findLabel(text), nullptr) << text;
  EXPECT_NE(m_Engine.findLabel(Text("text_no_weapon")), nullptr);
  EXPECT_NE(m_Engine.findSprite("r_3.PNG"), nullptr);
  EXPECT_NE(m_Engine.findSprite("r_2.PNG"), nullptr) << "a player opponent shows a portrait";
  // The bars are scaled by the share of hit points left: 60 / 120 = 0.5 and 30 / 40 = 0.75.
  EXPECT_FLOAT_EQ(screen->m_pHPBar[0]->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(screen->m_pHPBar[1]->getScaleX(), 0.75f);
  // The player's own hit points follow the model when the panel redraws.
  g_PlayerInfo.m_Attr.m_nHP = -10;
  // SetHP() reads the model again. The player's label keeps the negative number, while the bar's
  // scale stops at 0, since a negative scale would flip it.
  screen->SetHP();
  EXPECT_EQ(screen->m_pHPLabel[0]->getString(), "-10/120");
  EXPECT_FLOAT_EQ(screen->m_pHPBar[0]->getScaleX(), 0.0f) << "never a mirrored bar";
  RunBaseScreen();
}

TEST_F(CombatSceneTest, ARefusedAttackOnAPlayerTakesThePlayerBackToTheMainScreen) {
  struct Case {
    int code;
    const char* key;
  } cases[] = {{-2, "tip_attack_player_no"}, {-3, "tip_attack_player_scene"}, {-4, "tip_attack_player_dead"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The opponent has to be a player, as these refusals answer an attack on one.
    SetMonster(0, 0, 30, 1);
    TouchMonsterScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    TellAll();
    m_Engine.tapNode(screen->m_pAttackItem);
    Step();
    ASSERT_EQ(NextRequest(), MSG_CTOS_Touch_Attack);
    // The refusal comes in place of an exchange, so it also has to take down the loading layer
    // that the attack put up.
    Deliver(Body(MSG_STOC_Attack_Player_Error, {c.code}));
    EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
    TipWnd* tip = Mng().m_pTipWnd;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->m_pTextLabel->getString(), Text(c.key));
    // The handler is called directly, without a tap. Closing this tip is what leaves the fight, so
    // the screen is checked only afterwards.
    tip->onOK(nullptr);
    Step(2);
    EXPECT_EQ(Mng().m_pTouchMonsterScene, nullptr);
    EXPECT_NE(Mng().m_pMainScene, nullptr) << "no attack left to try";
  }
  // Elsewhere the tip only tells.
  ShowMain();
  Deliver(Body(MSG_STOC_Attack_Player_Error, {-2}));
  ASSERT_NE(Mng().m_pTipWnd.get(), nullptr);
  // A plain notice, whose OK has no fight to leave.
  EXPECT_EQ(Mng().m_pTipWnd->getType(), TipWnd::TIP_NOTICE);
}

TEST_F(CombatSceneTest, AnUnarmedOpponentFightsWithItsFistsAsThePlayerDoes) {
  SetMonster(0, 1, 30, 1);
  // Ending the string at its first character makes the weapon name empty while the rest of the
  // opponent stays as SetMonster made it.
  g_PlayerInfo.m_TouchMonster.m_szWeapon[0] = '\0';
  TouchMonsterScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  const std::string fists = Text("text_no_weapon");
  std::vector<eng::Label*> rows;
  // The words for bare hands can also stand in the story, so only labels at the height of the
  // weapon row are counted.
  for (eng::Label* l : FindAll<eng::Label>(screen))
    if (l->getString() == fists && l->getPositionY() == 504) rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u) << "both sides of the weapon row";
  // Different positions across show that these are two sides and not one label drawn twice.
  EXPECT_NE(rows[0]->getPositionX(), rows[1]->getPositionX());
  // The third line, after the search and the attack, is the one that names the weapon.
  const std::vector<std::string> lines = Lines(screen->m_pDescLayer);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], kName + std::string(" ") + T("btn_use") + " " + fists + " " + T("attack_you_attack"))
      << "the ambush line names the fists too";
}

}  // namespace
}  // namespace screentest
