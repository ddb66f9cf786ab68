#pragma once
// A running lastwords-server per test, with clients that connect to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/MsgCatalogue.h"
#include "tests/support/game/GameClient.h"
#include "tests/support/game/ServerProcess.h"

namespace lwtest {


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

  std::unique_ptr<ServerProcess> server_;
};

}  // namespace lwtest
