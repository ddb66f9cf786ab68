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
    return "request_work_ms_per_s = 5\naddress_request_work_ms_per_s = 1000000\nmax_output_bytes = 4194304\n";
  }
};

TEST_F(WorkBudgetServerTest, AFloodIsSlowedWhileOthersAreServedAndNothingIsLost) {
  auto flood = Connect();
  ASSERT_GT(flood->Play("flood", "password", "Flood"), 0);
  auto other = Connect();
  ASSERT_GT(other->Play("other", "password", "Other"), 0);

  // Rankings pages, then a connection check.
  constexpr int kPages = 600;
  std::vector<uint8_t> burst;
  auto add = [&](const srv::BodyWriter& w) {
    SFrame f;
    BuildFrame(w.body(), true, f);
    burst.insert(burst.end(), f.m_Data.begin(), f.m_Data.begin() + f.m_nSize);
  };
  srv::BodyWriter page(MSG_CTOS_Rank);
  page.i32(0).i32(0);
  for (int k = 0; k < kPages; ++k) add(page);
  add(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  ASSERT_TRUE(flood->SendRaw(burst));
  ASSERT_TRUE(flood->Until(MSG_STOC_Rank, 10s)) << "the server has read the flood";

  other->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  ASSERT_TRUE(other->Until(MSG_STOC_AddGameConnect_Result, 10s));
  // Unbounded, the whole flood was answered in the turn that read it, before
  // the other's request; with the budget its end is still to come.
  int pages = 1;
  bool ended = false;
  while (auto a = flood->Next(0ms)) {
    pages += a->id == MSG_STOC_Rank;
    ended |= a->id == MSG_STOC_AddGameConnect_Result;
  }
  EXPECT_FALSE(ended) << "the other connection was served while the flood waited";
  const auto deadline = std::chrono::steady_clock::now() + 60s;  // slow under the sanitizers
  while (!ended) {
    auto a = flood->Next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    ASSERT_TRUE(a) << pages << " of " << kPages << " pages answered";
    pages += a->id == MSG_STOC_Rank;
    ended |= a->id == MSG_STOC_AddGameConnect_Result;
  }
  EXPECT_EQ(pages, kPages) << "every request of the flood is answered, in order";
}

}  // namespace
}  // namespace lwtest
