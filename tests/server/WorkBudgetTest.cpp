// The work budget: loop time charged to a connection and to its address,
// refilled at their rates, the waits that follow and when a connection is
// heavy; then against the real server, a connection that floods costly
// requests is slowed while another is served, every request of the flood is
// still answered, and a heavy connection's writes rest after their commit.
#include <fcntl.h>
#include <signal.h>

#include <fstream>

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

TEST(WorkBudgetTest, HeavyBelowHalfOfItsOwnOrItsAddressBurst) {
  WorkBudget budget(20, 30);  // bursts of 1 ms per connection, 1.5 ms per address
  const auto t0 = WorkBudget::Clock::now();
  WorkBudget::Bucket a, b, other;
  EXPECT_FALSE(budget.heavy(a, 1, t0)) << "a new connection is not";
  budget.charge(a, 1, 500us, t0);
  EXPECT_FALSE(budget.heavy(a, 1, t0)) << "half its burst left is not heavy yet";
  budget.charge(a, 1, 1us, t0);
  EXPECT_TRUE(budget.heavy(a, 1, t0)) << "less than half is";

  // The address holds 999 us of its 1.5 ms: b is light until the address passes half.
  EXPECT_FALSE(budget.heavy(b, 1, t0));
  budget.charge(b, 1, 250us, t0);
  EXPECT_TRUE(budget.heavy(b, 1, t0)) << "its address holds less than half, though b's own bucket does not";
  EXPECT_FALSE(budget.heavy(other, 2, t0)) << "another address is not";

  // 1 ms later a's bucket has 20 us more and the address 30 us: both light again.
  EXPECT_FALSE(budget.heavy(a, 1, t0 + 1ms));
  EXPECT_FALSE(budget.heavy(b, 1, t0 + 1ms));
}

// Frames to send in one write: a flood the server reads in one go.
void AddFrame(std::vector<uint8_t>& bytes, const srv::BodyWriter& w) {
  SFrame f;
  BuildFrame(w.body(), true, f);
  bytes.insert(bytes.end(), f.m_Data.begin(), f.m_Data.begin() + f.m_nSize);
}

// `count` requests for the first page of the kill list.
std::vector<uint8_t> RankPages(int count) {
  std::vector<uint8_t> bytes;
  srv::BodyWriter page(MSG_CTOS_Rank);
  page.i32(0).i32(0);
  for (int k = 0; k < count; ++k) AddFrame(bytes, page);
  return bytes;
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
  std::vector<uint8_t> burst = RankPages(kPages);
  AddFrame(burst, srv::BodyWriter(MSG_CTOS_ADDGameConnect));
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

class BacklogRestServerTest : public ServerTest {
 protected:
  // Commits without fsync, so a commit's share of the budget stays small.
  std::string Config() const override { return "db_synchronous = normal\nmax_output_bytes = 4194304\n"; }
};

TEST_F(BacklogRestServerTest, AHeavyConnectionsWritesRestWhileOthersAreServed) {
  auto heavy = Connect();
  ASSERT_GT(heavy->Play("heavy", "password", "Heavy"), 0);
  auto other = Connect();
  ASSERT_GT(other->Play("other", "password", "Other"), 0);
  // Now a small budget (heavy below 50 us in hand), and a rest of a second
  // after each backlog commit that wrote.
  std::ofstream(server_->Dir() + "/server.conf", std::ios::app)
      << "request_work_ms_per_s = 2\nbacklog_commit_rest = 1000000\n";
  ASSERT_EQ(kill(server_->Pid(), SIGHUP), 0);
  ASSERT_TRUE(server_->WaitForLog("reload: 2 change(s) taken")) << server_->LogText();

  // Ranking pages make it heavy; then a gold package, a commit that writes.
  constexpr int kPages = 20;
  std::vector<uint8_t> burst = RankPages(kPages);
  AddFrame(burst, OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  ASSERT_TRUE(heavy->SendRaw(burst));
  const auto first = heavy->Until(MSG_STOC_Buy_Gold_Result, 30s);
  ASSERT_TRUE(first);
  const auto firstAt = std::chrono::steady_clock::now();
  EXPECT_EQ(Count(*first, MSG_STOC_Rank), kPages) << "every page, in order, before the package";
  EXPECT_EQ(first->back().firstInt(), 1);

  // Still heavy: the next package waits out the rest; the other connection does not.
  heavy->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  other->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  EXPECT_TRUE(other->Until(MSG_STOC_AddGameConnect_Result, 10s));
  EXPECT_FALSE(heavy->Next(0ms)) << "the other connection was answered while the heavy one rested";
  EXPECT_EQ(ResultOf(*heavy, MSG_STOC_Buy_Gold_Result), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - firstAt, 800ms) << "the second package waited out the rest";
}

}  // namespace
}  // namespace lwtest
