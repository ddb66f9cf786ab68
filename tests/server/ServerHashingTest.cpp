// Password hashing runs beside the event loop: slow logins do not hold up
// other connections, a connection's answers keep the order of its requests,
// a connection that goes away mid-job is forgotten safely, and the queue is
// bounded.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "server/Crypto.h"

#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// Hashing costly enough to dominate every other request, on one worker, so
// queued jobs wait for each other.
constexpr const char* kSlowHashing = "pwhash_opslimit = 3\npwhash_memlimit = 33554432\npwhash_threads = 1\n";

// Several requests in one write, so the server reads them in one go.
std::vector<uint8_t> Burst(std::initializer_list<srv::BodyWriter> bodies) {
  std::vector<uint8_t> bytes;
  for (const auto& b : bodies) {
    SFrame f;
    EXPECT_TRUE(BuildFrame(b.body(), true, f));
    bytes.insert(bytes.end(), f.Bytes().begin(), f.Bytes().end());
  }
  return bytes;
}

class HashingTest : public ServerTest {
 protected:
  std::string Config() const override { return kSlowHashing; }

  size_t LogCount(std::string_view what) const {
    const std::string log = server_->LogText();
    size_t n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }

  // Waits (boundedly) until the log has `what` at least `times` times.
  bool LogReaches(std::string_view what, size_t times) const {
    for (int i = 0; i < 500; ++i) {
      if (LogCount(what) >= times) return true;
      usleep(10000);
    }
    return false;
  }
};

TEST_F(HashingTest, BystanderIsServedWhileManyLoginsHash) {
  auto bystander = Connect();
  ASSERT_GT(bystander->Play("bystander", "password", "Bystander"), 0);
  auto owner = Connect();
  owner->Register("target", "password");
  ASSERT_GT(ResultOf(*owner, MSG_STOC_UserRegister_Result), 0);

  // Every login hashes (a wrong password still costs a full verify).
  constexpr int kLogins = 6;
  std::vector<std::unique_ptr<GameClient>> logins;
  for (int i = 0; i < kLogins; ++i) {
    logins.push_back(Connect());
    ASSERT_TRUE(logins.back()->Login("target", "wrong-password"));
  }

  int answered = 0;          // bystander answers so far
  int answeredBeforeLast = -1;  // ... when the last login's answer was seen
  std::vector<int32_t> results;
  for (int round = 0; round < 100000 && answeredBeforeLast < 0; ++round) {
    ASSERT_TRUE(bystander->Send(srv::BodyWriter(MSG_CTOS_Scene_Player_Nub)));
    ASSERT_TRUE(bystander->Until(MSG_STOC_Scene_Player_Nub)) << "bystander answer " << answered;
    ++answered;
    for (auto& l : logins) {
      if (auto a = l->Next(std::chrono::milliseconds(0))) results.push_back(a->firstInt());
    }
    if (static_cast<int>(results.size()) == kLogins) answeredBeforeLast = answered;
  }
  ASSERT_EQ(static_cast<int>(results.size()), kLogins);
  EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](int32_t r) { return r == -2; }));
  // Hashing on the loop would leave the bystander at most one answer per
  // turn between logins: kLogins + 1 in all.
  EXPECT_GE(answeredBeforeLast, 5 * kLogins) << "the bystander's cheap requests kept being answered";
}

TEST_F(HashingTest, ConnectionClosedDuringItsJobIsForgotten) {
  // A registration whose connection is gone is not stored: nobody was told.
  {
    auto gone = Connect();
    ASSERT_TRUE(gone->Register("ghost", "password"));
    gone->Close();
  }
  ASSERT_TRUE(LogReaches("hashing result for closed connection", 1)) << server_->LogText();
  auto c = Connect();
  c->Register("ghost", "password");
  EXPECT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0) << "the dropped job created nothing";

  // A login whose connection is gone does not keep the account online.
  {
    auto gone = Connect();
    ASSERT_TRUE(gone->Login("ghost", "password"));
    gone->Close();
  }
  ASSERT_TRUE(LogReaches("hashing result for closed connection", 2)) << server_->LogText();
  c->Login("ghost", "password");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4) << "not -3: the dropped login bound nothing";
  EXPECT_TRUE(server_->Alive());
}

TEST_F(HashingTest, AnswersKeepRequestOrderBehindALogin) {
  auto setup = Connect();
  const int64_t role = setup->Play("order", "password", "Order");
  ASSERT_GT(role, 0);
  setup->Close();

  auto c = Connect();
  ASSERT_TRUE(c->SendRaw(Burst({
      TwoTexts(MSG_CTOS_UserLogOn, "order", "wrong-one"),
      TwoTexts(MSG_CTOS_UserLogOn, "order", "password"),
      srv::BodyWriter(MSG_CTOS_Player_Info),
      srv::BodyWriter(MSG_CTOS_ADDGameConnect),
      TwoTexts(MSG_CTOS_User_Register, "order-two", "password"),
      TwoTexts(MSG_CTOS_UserLogOn, "order-two", "password"),
  })));
  auto next = [&] {
    auto a = c->Next();
    return a ? *a : Answer{};
  };
  Answer a = next();
  EXPECT_EQ(a.id, MSG_STOC_UserLogOn_Result);
  EXPECT_EQ(a.firstInt(), -2);
  a = next();
  EXPECT_EQ(a.id, MSG_STOC_UserLogOn_Result);
  EXPECT_EQ(a.firstInt(), role) << "the second login waited for the first";
  a = next();
  EXPECT_EQ(a.id, MSG_STOC_Player_Info) << "enter ran after the login, not refused before it";
  ASSERT_TRUE(c->Until(MSG_STOC_Player_EnterGame));
  a = next();
  EXPECT_EQ(a.id, MSG_STOC_AddGameConnect_Result);
  a = next();
  EXPECT_EQ(a.id, MSG_STOC_UserRegister_Result);
  EXPECT_GT(a.firstInt(), 0);
  a = next();
  EXPECT_EQ(a.id, MSG_STOC_UserLogOn_Result);
  EXPECT_EQ(a.firstInt(), -3) << "this connection is logged in already";

  // Registration and login of the same new account, back to back.
  auto fresh = Connect();
  ASSERT_TRUE(fresh->SendRaw(Burst({
      TwoTexts(MSG_CTOS_User_Register, "fresh", "password"),
      TwoTexts(MSG_CTOS_UserLogOn, "fresh", "password"),
  })));
  auto reg = fresh->Next();
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->id, MSG_STOC_UserRegister_Result);
  EXPECT_GT(reg->firstInt(), 0);
  EXPECT_EQ(ResultOf(*fresh, MSG_STOC_UserLogOn_Result), -4) << "the login found the account just stored";
}

// The fields of /proc/<pid>/stat after the command name: [0] is the state,
// [1] the parent, [11] and [12] the user and system time.
std::vector<std::string> StatOf(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto paren = stat.rfind(')');
  std::vector<std::string> fields;
  if (paren == std::string::npos) return fields;
  std::istringstream in(stat.substr(paren + 1));
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const pid_t pid = std::atoi(e.path().filename().c_str());
    if (pid <= 0) continue;
    const auto fields = StatOf(pid);
    if (fields.size() > 1 && std::atoi(fields[1].c_str()) == parent) children.push_back(pid);
  }
  return children;
}

long CpuTicksOf(pid_t pid) {
  const auto fields = StatOf(pid);
  return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : -1;
}

// Checking against this stored string takes a worker minutes.
std::string EndlessStored() {
  EXPECT_TRUE(srv::InitCrypto());
  std::string s = srv::PasswordHasher(1, 8192).hash("password");
  const auto at = s.find(",t=1,");
  EXPECT_NE(at, std::string::npos) << s;
  if (at != std::string::npos) s.replace(at, 5, ",t=100000000,");
  return s;
}

TEST_F(HashingTest, LoginWhoseWorkerDiesIsAnsweredBusyAndTheNextOneServed) {
  auto setup = Connect();
  setup->Register("stuck", "password");
  ASSERT_GT(ResultOf(*setup, MSG_STOC_UserRegister_Result), 0);
  setup->Register("later", "password");
  ASSERT_GT(ResultOf(*setup, MSG_STOC_UserRegister_Result), 0);
  setup->Close();
  ASSERT_EQ(server_->Stop(), 0);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server_->DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE accounts SET pass_hash = ? WHERE name = 'stuck'", -1, &st, nullptr),
              SQLITE_OK);
    const std::string stored = EndlessStored();
    sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_TRUE(server_->Start()) << server_->LogText();
  const std::vector<pid_t> workers = ChildrenOf(server_->Pid());
  ASSERT_EQ(workers.size(), 1u) << "one hashing worker";
  const pid_t worker = workers[0];
  const long idleTicks = CpuTicksOf(worker);
  // Killed when the test ends, in case a check below failed first: only
  // while it is still the server's child, so no reused pid is hit.
  struct KillOnExit {
    pid_t pid, parent;
    ~KillOnExit() {
      const auto fields = StatOf(pid);
      if (fields.size() > 1 && std::atoi(fields[1].c_str()) == parent) kill(pid, SIGKILL);
    }
  } guard{worker, server_->Pid()};

  auto victim = Connect();
  ASSERT_TRUE(victim->Login("stuck", "password"));
  // A tenth of a second of hashing: the worker is on the login's check.
  bool hashing = false;
  for (int i = 0; i < 2000 && !hashing; ++i) {
    hashing = CpuTicksOf(worker) >= idleTicks + 10;
    if (!hashing) usleep(5000);
  }
  ASSERT_TRUE(hashing);
  ASSERT_EQ(kill(worker, SIGKILL), 0);
  EXPECT_EQ(ResultOf(*victim, MSG_STOC_UserLogOn_Result), 0) << "not checked: busy, not a wrong password";

  auto next = Connect();
  next->Login("later", "password");
  EXPECT_EQ(ResultOf(*next, MSG_STOC_UserLogOn_Result), -4) << "logged in (no role yet)\n" << server_->LogText();
  const std::vector<pid_t> now = ChildrenOf(server_->Pid());
  EXPECT_TRUE(std::find(now.begin(), now.end(), worker) == now.end()) << "the dead worker was reaped";
  EXPECT_FALSE(now.empty()) << "a new worker took its place";
  // The victim's connection is served as before.
  victim->Login("later", "wrong-password");
  EXPECT_EQ(ResultOf(*victim, MSG_STOC_UserLogOn_Result), -2);
  EXPECT_TRUE(server_->Alive());
}

class HashQueueTest : public HashingTest {
 protected:
  std::string Config() const override { return std::string(kSlowHashing) + "pwhash_queue_max = 1\n"; }
};

TEST_F(HashQueueTest, RequestsBeyondTheQueueAreRefusedAsBusy) {
  auto owner = Connect();
  owner->Register("busy", "password");
  ASSERT_GT(ResultOf(*owner, MSG_STOC_UserRegister_Result), 0);

  auto a = Connect();
  auto b = Connect();
  auto late = Connect();
  ASSERT_TRUE(a->Login("busy", "wrong-one"));
  ASSERT_TRUE(b->Login("busy", "wrong-one"));
  ASSERT_TRUE(late->Register("latecomer", "password"));
  const int32_t ra = ResultOf(*a, MSG_STOC_UserLogOn_Result);
  const int32_t rb = ResultOf(*b, MSG_STOC_UserLogOn_Result);
  const int32_t rl = ResultOf(*late, MSG_STOC_UserRegister_Result);
  // One job fits; the client shows 0 as a server error and may try again.
  const int refused = (ra == 0) + (rb == 0) + (rl == 0);
  EXPECT_GE(refused, 1) << ra << " " << rb << " " << rl;
  EXPECT_EQ(refused + (ra == -2) + (rb == -2) + (rl > 0), 3) << ra << " " << rb << " " << rl;
  EXPECT_GE(LogCount("hashing queue full"), 1u);

  b->Login("busy", "wrong-one");
  EXPECT_EQ(ResultOf(*b, MSG_STOC_UserLogOn_Result), -2) << "served again once the queue is free";
}

}  // namespace
}  // namespace lwtest
