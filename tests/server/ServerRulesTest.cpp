// Sleep, doctor and chat over real connections, with short timings from the config.
#include <unistd.h>

#include "tests/server/ServerFixture.h"
#include "net/ChatRefusal.h"

namespace lwtest {
namespace {

// The refusal codes of 920147.

class RulesTest : public ServerTest {
 protected:
  std::string Config() const override {
    // Two gold at one per line pay for exactly two chat lines. Ticks of 50 ms keep the sleep tests
    // short, while the 60 s wait for the doctor outlasts its test.
    return "sleep_tick_ms = 50\nsleep_tili_gain = 7\nstart_tili = 80\nstart_gold = 2\n"
           "chat_gold_cost = 1\nchat_min_interval_ms = 300\nstart_hp = 50\ndoctor_cooldown_s = 60\n";
  }
};

TEST_F(RulesTest, SleepRaisesStaminaUntilFullThenWakes) {
  auto c = Connect();
  ASSERT_GT(c->Play("sleeper", "password", "Sleeper"), 0);
  c->SetState(2);
  std::vector<int32_t> stamina;
  // Until keeps what came before the state message, so the rises and the waking are judged from
  // one ordered list.
  auto got = c->Until(MSG_STOC_State, std::chrono::seconds(5));
  ASSERT_TRUE(got);
  for (const auto& a : *got) {
    if (a.id != MSG_STOC_Player_TiLi) continue;
    auto r = a.reader();
    stamina.push_back(r.i32());
    EXPECT_EQ(r.i32(), 100);
  }
  // From 80 in steps of 7: 87, 94, then 101, which is cut to the maximum of 100.
  EXPECT_EQ(stamina, (std::vector<int32_t>{87, 94, 100}));
  EXPECT_EQ(got->back().firstInt(), 0) << "awake again";
  EXPECT_EQ(Count(UpToProbe(*c), MSG_STOC_Player_TiLi), 0) << "no rise after waking";
}

TEST_F(RulesTest, WakingStopsTheRise) {
  auto c = Connect();
  ASSERT_GT(c->Play("napper", "password", "Napper"), 0);
  c->SetState(2);
  auto first = c->Until(MSG_STOC_Player_TiLi);
  ASSERT_TRUE(first);
  c->SetState(0);
  // Discards rises sent before the server handled the waking. The sleep that follows spans four
  // ticks, so a rise that went on would show in the next check.
  UpToProbe(*c);
  usleep(200000);
  EXPECT_EQ(Count(UpToProbe(*c), MSG_STOC_Player_TiLi), 0);
}

TEST_F(RulesTest, StateRequestsBeforeEnteringChangeNothing) {
  auto c = Connect();
  c->Register("early", "password");
  ASSERT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0);
  c->Login("early", "password");
  // The account was just registered and has no role yet, which the login answers with -4.
  ASSERT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4);
  c->SetState(2);
  c->Doctor();
  // Three ticks pass, enough for a wrongly started sleep to show. The one answer expected is the
  // probe's own.
  usleep(150000);
  const auto got = UpToProbe(*c);
  EXPECT_EQ(got.size(), 1u) << "no stamina, no doctor";
}

TEST_F(RulesTest, DoctorRestoresOnceAMinute) {
  auto c = Connect();
  ASSERT_GT(c->Play("patient", "password", "Patient"), 0);
  c->Doctor();
  c->Doctor();
  const auto got = UpToProbe(*c);
  // Two requests, one answer: the second falls within the wait and gets no reply at all.
  ASSERT_EQ(Count(got, MSG_STOC_Doctor_HP), 1);
  auto r = got.front().reader();
  EXPECT_EQ(r.i32(), 0) << "already at full hit points";
  EXPECT_EQ(r.i32(), 50);

  // The wait is kept with the role: a new session does not reset it.
  c->Close();
  auto again = Rejoin("patient", "password");
  ASSERT_TRUE(again && again->Until(MSG_STOC_Player_EnterGame));
  again->Doctor();
  EXPECT_EQ(Count(UpToProbe(*again), MSG_STOC_Doctor_HP), 0);
}

TEST_F(RulesTest, ChatReachesOthersCostsGoldAndIsThrottled) {
  auto a = Connect();
  ASSERT_GT(a->Play("speaker", "password", "Speaker"), 0);
  auto b = Connect();
  ASSERT_GT(b->Play("listener", "password", "Listener"), 0);

  a->Chat("hello there");
  auto gold = a->Until(MSG_STOC_Player_Gold);
  ASSERT_TRUE(gold);
  auto g = gold->back().reader();
  g.i32();
  EXPECT_EQ(g.u32(), 1u) << "one gold spent";
  auto line = b->Until(MSG_STOC_Chat);
  ASSERT_TRUE(line);
  auto r = line->back().reader();
  EXPECT_EQ(r.i32(), 1);
  EXPECT_EQ(r.i32(), 1);
  r.i32(), r.i32();
  EXPECT_EQ(FixedText(r.bytes(32)), "Speaker");
  EXPECT_EQ(FixedText(r.bytes(64)), "hello there");
  EXPECT_EQ(Count(UpToProbe(*a), MSG_STOC_Chat), 0) << "the sender's own screen logs its line";

  // Gives 0 when no refusal arrives, so a missing answer fails the comparison with the expected
  // code.
  auto RefusalCode = [](auto& peer) {
    auto got = peer->Until(MSG_STOC_Chat_Error);
    return got ? got->back().reader().i32() : 0;
  };
  a->Chat("again at once");
  EXPECT_EQ(RefusalCode(a), kChatTooFast) << "too often";
  // Longer than the 300 ms interval, so that the next line is judged on its gold and not on its
  // pace.
  usleep(350000);
  a->Chat("second");
  ASSERT_TRUE(a->Until(MSG_STOC_Player_Gold));
  usleep(350000);
  a->Chat("third");
  EXPECT_EQ(RefusalCode(a), kChatNoGold) << "no gold left";
  // The first line was already read above, so the one left is "second"; neither refused line
  // reached the listener.
  const auto heard = UpToProbe(*b);
  EXPECT_EQ(Count(heard, MSG_STOC_Chat), 1) << "only the paid line arrived";

  // This peer has not spoken and still has its 2 gold, so neither pace nor money can explain the
  // refusal. 64 characters would fill the whole 64-byte text field.
  for (const std::string& bad : {std::string(), std::string(64, 'x'), std::string("bad\x07")}) {
    b->Chat(bad);
    EXPECT_EQ(RefusalCode(b), kChatBadText) << bad.size();
  }
}

}  // namespace
}  // namespace lwtest
