#pragma once
// A running lastwords-server per test, with clients that connect to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <string>
#include <vector>

#include "net/MsgCatalogue.h"
#include "server/StaticData.h"
#include "tests/support/game/GameClient.h"
#include "tests/support/game/ServerProcess.h"

namespace lwtest {

// One answer as the test checks it: the ID and the leading int32 fields.
struct Want {
  uint32_t id;
  std::vector<int32_t> ints = {};
};

// The answers are exactly these, in this order, with these leading fields.
// `prefix`: the answers begin with `want` (more may follow).
inline ::testing::AssertionResult Matches(const std::vector<Answer>& got, const std::vector<Want>& want,
                                          bool prefix = false) {
  std::string seen;
  for (const auto& a : got) seen += std::to_string(a.id) + " ";
  if (prefix ? got.size() < want.size() : got.size() != want.size())
    return ::testing::AssertionFailure() << "answers: " << seen;
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i].id != want[i].id) return ::testing::AssertionFailure() << "answer " << i << " of: " << seen;
    auto r = got[i].reader();
    for (size_t k = 0; k < want[i].ints.size(); ++k)
      if (const int32_t v = r.i32(); v != want[i].ints[k])
        return ::testing::AssertionFailure() << "answer " << i << " (" << got[i].id << ") field " << k << " = " << v
                                             << ", want " << want[i].ints[k];
  }
  return ::testing::AssertionSuccess();
}

// The packaged tables, as the server reads them.
// Every answer to `w`: a keep-alive request behind it marks the end.
inline std::vector<Answer> All(GameClient& c, const srv::BodyWriter& w) {
  c.Send(w);
  c.Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  auto got = c.Until(MSG_STOC_AddGameConnect_Result);
  if (!got) return {};
  got->pop_back();
  return *got;
}

inline bool Has(const std::vector<Answer>& got, uint32_t id) {
  return std::any_of(got.begin(), got.end(), [&](const Answer& a) { return a.id == id; });
}

inline const srv::StaticData& Tables() {
  static const auto data = [] {
    auto d = std::make_unique<srv::StaticData>();
    std::string error;
    EXPECT_TRUE(d->load(LW_TEST_ASSET_DIR, error)) << error;
    return d;
  }();
  return *data;
}

class ServerTest : public ::testing::Test {
 protected:
  // Extra config lines for a test; override before SetUp runs.
  virtual std::string Config() const { return ""; }

  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(Config());
    ASSERT_TRUE(server_->Start()) << server_->LogText();
  }

  std::unique_ptr<GameClient> Connect() {
    auto c = std::make_unique<GameClient>();
    EXPECT_TRUE(c->Connect(server_->Port()));
    return c;
  }

  // The first int32 of the answer `id` to what was just sent.
  static int32_t ResultOf(GameClient& c, uint32_t id) {
    auto got = c.Until(id);
    return got ? got->back().firstInt() : INT32_MIN;
  }

  // A probe answered at once, to know that everything sent before it was handled.
  static std::vector<Answer> UpToProbe(GameClient& c, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    c.Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
    auto got = c.Until(MSG_STOC_AddGameConnect_Result, timeout);
    return got ? *got : std::vector<Answer>{};
  }
  static int Count(const std::vector<Answer>& got, uint32_t id) {
    return static_cast<int>(std::count_if(got.begin(), got.end(), [&](const Answer& a) { return a.id == id; }));
  }

  // Logs in again on a new connection (the old one may still be closing on
  // the server: -3 is retried) and enters the world; null on failure.
  std::unique_ptr<GameClient> Rejoin(std::string_view account, std::string_view password) {
    auto c = Connect();
    int32_t login = -3;
    for (int i = 0; i < 50 && login == -3; ++i) {
      c->Login(account, password);
      login = ResultOf(*c, MSG_STOC_UserLogOn_Result);
      if (login == -3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (login <= 0 || !c->Enter()) return nullptr;
    return c;
  }

  std::unique_ptr<ServerProcess> server_;
};

}  // namespace lwtest
