// The scene manager's own logic: the game tick, colours by quality, the
// equipment texts, music, and the checks that pass everything.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/SceneMng.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "tests/unit/app/AppTestSupport.h"

namespace {

// Each test gets its own manager and a text table ready to load, but not a built one: tests that
// need the texts or the timer call Build themselves.
class SceneMngTest : public ::testing::Test, protected apptest::WithServices {
 protected:
  void SetUp() override {
    m_pMng.reset(new SceneMng());
    m_pFiles->add("commtext.xml",
                  "<root>\n"
                  "<attrib_hp>HP</attrib_hp><attrib_attack>ATK</attrib_attack>"
                  "<attrib_fanyu>DEF</attrib_fanyu><attrib_hit>HIT</attrib_hit>"
                  "<attrib_miss>MISS</attrib_miss><attrib_attack_back>BACK</attrib_attack_back>"
                  "<attrib_attack_add>ADD</attrib_attack_add><attrib_attack_del>DEL</attrib_attack_del>"
                  "<weapon_dun>BLUNT</weapon_dun><weapon_dao>BLADE</weapon_dao>"
                  "<weapon_she>BOW</weapon_she><weapon_tou>THROWN</weapon_tou>"
                  "<text_weapon>WEAPON</text_weapon><text_equip_head>HEAD</text_equip_head>"
                  "<text_equip_cloth>CLOTH</text_equip_cloth><text_equip_foot>FOOT</text_equip_foot>"
                  "<text_equip_jew>JEWEL</text_equip_jew>\n"
                  "</root>\n");
  }
  void TearDown() override {
    // Undoes Build, which ends the schedule and its reference; the count of 1 left over is the one
    // m_pMng holds. It also runs for tests that never built the manager.
    m_pMng->Release();
    // The scheduler holds a reference while the tick is scheduled.
    EXPECT_EQ(m_pMng->getReferenceCount(), 1u);
  }

  // A heap object released by hand: the manager is a reference-counted Ref.
  struct Drop {
    // Lower-case release drops a reference, while Release in TearDown undoes Build; mixing them up
    // would free the manager or leave it scheduled.
    void operator()(SceneMng* m) const { m->release(); }
  };
  std::unique_ptr<SceneMng, Drop> m_pMng;
};

TEST_F(SceneMngTest, ClearNullsEveryPointerAndNumber) {
  EXPECT_EQ(m_pMng->m_pLandingScene, nullptr);
  EXPECT_EQ(m_pMng->m_pMainScene, nullptr);
  EXPECT_EQ(m_pMng->m_pLoadingLayer, nullptr);
  EXPECT_EQ(m_pMng->m_pTipWnd, nullptr);
  EXPECT_EQ(m_pMng->m_nSelServer, 0);
  EXPECT_EQ(m_pMng->m_PassTime.tv_sec, 0);
  EXPECT_FALSE(m_pMng->m_bBackLanding);
  EXPECT_EQ(m_pMng->m_nLinkState, 0);
}

TEST_F(SceneMngTest, DoctorCountdownEndsAtMinusOneAndStays) {
  // Zero is still a step of this countdown: from 2 it goes to 1, 0 and -1, and only -1 is the
  // resting value.
  g_PlayerInfo.m_nDoctorTime = 2;
  const int expected[] = {1, 0, -1, -1, -1};
  for (int value : expected) {
    m_pMng->Tick(1);
    EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, value);
  }
}

TEST_F(SceneMngTest, BuffTimeCountsDownToZero) {
  // Unlike the doctor time, this one rests at 0 and must not go on to -1.
  g_PlayerInfo.m_Attr.m_nBufferTime = 2;
  const int expected[] = {1, 0, 0};
  for (int value : expected) {
    m_pMng->Tick(1);
    EXPECT_EQ(g_PlayerInfo.m_Attr.m_nBufferTime, value);
  }
}

TEST_F(SceneMngTest, TheTickRunsEverySecondOnceBuilt) {
  m_pMng->Build();
  g_PlayerInfo.m_nDoctorTime = 10;
  eng::Director* director = eng::Director::instance();
  // Ten steps of 0.25 s make 2.5 s, so two whole seconds have ticked and 10 becomes 8. The four
  // steps further down add one second and one tick, giving 7; a second timer would have taken it
  // to 6.
  for (int i = 0; i < 10; ++i) director->step(0.25f);
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, 8);
  // Entering the game schedules it again: still one timer, still 1 s.
  m_pMng->onEnterGame();
  EXPECT_FLOAT_EQ(director->getScheduler()->intervalOf(m_pMng.get(), static_cast<eng::ScheduleSelector>(&SceneMng::Tick)), 1.0f);
  for (int i = 0; i < 4; ++i) director->step(0.25f);
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, 7);
}

TEST_F(SceneMngTest, LabelColourByQuality) {
  // Only 1 to 4 have a colour of their own; 0, 5 and -1 check that values on both sides of that
  // range turn white.
  struct Case {
    int quality;
    eng::Color3B colour;
  } cases[] = {
      {1, {0, 255, 0}},       {2, {0, 153, 255}},     {3, {198, 0, 255}},
      {4, {255, 102, 0}},     {0, {255, 255, 255}},   {5, {255, 255, 255}},
      {-1, {255, 255, 255}},
  };
  eng::RefPtr<eng::Label> label(eng::Label::create("x", "Helvetica", 20));
  for (const Case& c : cases) {
    // This colour is not in the table, so a call that left the label alone would fail for each
    // quality, white included.
    label->setColor({1, 2, 3});
    m_pMng->SetTTFColor(label.get(), c.quality);
    EXPECT_EQ(label->getColor(), c.colour) << "quality " << c.quality;
  }
  m_pMng->SetTTFColor(nullptr, 1);  // no label: nothing happens
}

TEST_F(SceneMngTest, EquipmentTextsByIndex) {
  m_pMng->Build();
  using Get = const char* (SceneMng::*)(int);
  // Member pointers let one loop check all three getters; the position of a text in its list is
  // the index that must return it.
  struct Table {
    const char* name;
    Get get;
    std::vector<std::string> texts;
  } tables[] = {
      {"attrib", &SceneMng::GetEquipAttrib, {"HP", "ATK", "DEF", "HIT", "MISS", "BACK", "ADD", "DEL"}},
      {"type", &SceneMng::GetEquipType, {"BLUNT", "BLADE", "BOW", "THROWN"}},
      {"pos", &SceneMng::GetEquipPos, {"WEAPON", "HEAD", "CLOTH", "FOOT", "JEWEL"}},
  };
  for (const Table& t : tables) {
    SceneMng& mng = *m_pMng;
    for (size_t i = 0; i < t.texts.size(); ++i) {
      const char* text = (mng.*t.get)(static_cast<int>(i));
      ASSERT_NE(text, nullptr) << t.name << " " << i;
      EXPECT_EQ(text, t.texts[i]) << t.name << " " << i;
    }
    // The index just below and the one just past the end give null, unlike GetText, which answers
    // an unknown key with an empty text.
    EXPECT_EQ((mng.*t.get)(-1), nullptr) << t.name;
    EXPECT_EQ((mng.*t.get)(static_cast<int>(t.texts.size())), nullptr) << t.name;
  }
}

TEST_F(SceneMngTest, AKeyMissingFromTheTableGivesAnEmptyText) {
  m_pMng->Build();
  EXPECT_STREQ(m_pMng->GetText("no_such_key"), "");
  EXPECT_STREQ(m_pMng->GetText(nullptr), "");
}

TEST_F(SceneMngTest, MusicStartsOnceAndStops) {
  m_pMng->SetPlayerMusic(1);
  EXPECT_TRUE(m_pMusic->isPlaying());
  EXPECT_TRUE(m_pMusic->isLooping());
  EXPECT_EQ(m_pMusic->currentFile(), "main.mp3") << "named as every track is: the player resolves it";
  m_pMng->SetPlayerMusic(1);
  // The second request for music that is already playing must not start the track again, so the
  // count stays at 1.
  EXPECT_EQ(m_pMusic->playCount(), 1);
  m_pMng->SetPlayerMusic(0);
  EXPECT_FALSE(m_pMusic->isPlaying());
  m_pMng->SetPlayerMusic(0);
  EXPECT_FALSE(m_pMusic->isPlaying());
}

TEST_F(SceneMngTest, TheInputChecksPassEverything) {
  // Pins that these checks reject nothing, not even a null pointer, so a caller learns nothing
  // about the input from a true result.
  EXPECT_TRUE(m_pMng->IsEmail("not an address", 14));
  EXPECT_TRUE(m_pMng->IsEmail(nullptr, 0));
  EXPECT_TRUE(m_pMng->IsNumber("abc", 3));
}

TEST_F(SceneMngTest, NoHelpWhileTheTutorialIsOff) {
  // Zero and negative steps both count as off and give -1; with step 4 the answer is 1, not the
  // step number.
  for (int step : {0, -3}) {
    g_PlayerInfo.m_Attr.m_nHelpStep = step;
    EXPECT_EQ(m_pMng->IsShowHelp(), -1) << step;
  }
  g_PlayerInfo.m_Attr.m_nHelpStep = 4;
  EXPECT_EQ(m_pMng->IsShowHelp(), 1);
}

TEST_F(SceneMngTest, PassTimeIsTheTimeOfDay) {
  m_pMng->Build();
  EXPECT_EQ(m_pMng->m_PassTime.tv_sec, 0);
  m_pMng->SetPassTime();
  // The value counts seconds since 1970, not since midnight, which could not exceed 86400; the
  // bound lies in September 2020, so a set clock passes. Build alone leaves the field at 0.
  EXPECT_GT(m_pMng->m_PassTime.tv_sec, 1600000000);
}

}  // namespace
