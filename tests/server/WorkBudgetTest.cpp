// The work budget: loop time charged to a connection and to its address,
// refilled at their rates, and the waits that follow; then against the real
// server, a connection that floods costly requests is slowed while another
// is served, and every request of the flood is still answered.
#include <fcntl.h>

#include "server/WorkBudget.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

using srv::WorkBudget;
using namespace std::chrono_literals;

TEST(WorkBudgetTest, ChargesWaitsAndRefills) {
  WorkBudget budget(20, 30);  // 20 ms a second per connection (1 ms of burst), 30 ms per address (1.5 ms)
  const auto t0 = WorkBudget::Clock::now();
  WorkBudget::Bucket a, b, other;
  EXPECT_EQ(budget.wait(a, 1, t0), 0ms) << "a new connection starts full";
  budget.charge(a, 1, 900us, t0);
  EXPECT_EQ(budget.wait(a, 1, t0), 0ms) << "within its burst";
  budget.charge(a, 1, 300us, t0);  // 0.2 ms past its 1 ms
  const auto wait = budget.wait(a, 1, t0);
  EXPECT_GE(wait, 10ms) << "0.2 ms at 20 ms a second is 10 ms";
  EXPECT_LT(wait, 12ms);
  EXPECT_EQ(budget.wait(a, 1, t0 + wait), 0ms) << "refilled by then";

  // The address's 1.5 ms are shared: b spends what a left, and both wait.
  budget.charge(b, 1, 700us, t0 + wait);
  EXPECT_GT(budget.wait(b, 1, t0 + wait), 0ms) << "the address is spent though b's own bucket is not";
  EXPECT_EQ(budget.wait(other, 2, t0 + wait), 0ms) << "another address is not";
}

class WorkBudgetServerTest : public ServerTest {
 protected:
  std::string Config() const override {
    return "request_work_ms_per_s = 1\naddress_request_work_ms_per_s = 1000000\nmax_output_bytes = 4194304\n";
  }
};

TEST_F(WorkBudgetServerTest, AFloodIsSlowedWhileOthersAreServedAndNothingIsLost) {
  auto flood = Connect();
  ASSERT_GT(flood->Play("flood", "password", "Flood"), 0);
  auto other = Connect();
  ASSERT_GT(other->Play("other", "password", "Other"), 0);

  constexpr int kRequests = 80;  // each resends the whole bag
  std::vector<uint8_t> burst;
  SFrame f;
  BuildFrame(srv::BodyWriter(MSG_CTOS_Player_Bag).body(), true, f);
  for (int k = 0; k < kRequests; ++k) burst.insert(burst.end(), f.m_Data.begin(), f.m_Data.begin() + f.m_nSize);
  ASSERT_TRUE(flood->SendRaw(burst));
  other->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  ASSERT_TRUE(other->Until(MSG_STOC_AddGameConnect_Result, 10s)) << "served while the flood waits";

  // What the flood is answered without a pause: not all of it. Unbounded,
  // every answer is written at once; with the budget the connection rests at
  // least 1 ms plus its deficit (over 2 ms at 1 ms a second) once spent.
  int answered = 0;
  while (auto a = flood->Next(3ms)) answered += a->id == MSG_STOC_Player_Equip;
  EXPECT_LT(answered, kRequests) << "the flood's requests are spread over its budget";
  while (answered < kRequests) {
    auto a = flood->Next(10s);
    ASSERT_TRUE(a) << answered << " of " << kRequests << " answered";
    answered += a->id == MSG_STOC_Player_Equip;
  }
}

}  // namespace
}  // namespace lwtest
