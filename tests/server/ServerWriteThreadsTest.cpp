// A busy turn's answers are written by the write threads: each reaches its
// own connection, whole, once. The server runs in this thread, turn by turn.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "server/GameServer.h"
#include "tests/support/game/GameClient.h"

namespace lwtest {
namespace {

class WriteThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = eng::SetLogSink([](std::string_view) {});
    char tmpl[] = "/tmp/lw-write-threads-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    srv::ServerOptions o;
    o.dbPath = dir_ + "/server.db";
    o.assetDir = LW_TEST_ASSET_DIR;
    o.echo = true;  // every frame answered with its own body: one answer per connection
    o.config.pwhashThreads = 1;
    o.config.pwhashMemLimit = 8192;
    o.config.pwhashOpsLimit = 1;
    o.config.maxConnectionsPerAddress = 100000;
    o.config.requestWorkMsPerS = 1000000;  // every client is 127.0.0.1, and all are read in one turn
    o.config.addressRequestWorkMsPerS = 1000000;
    o.config.writeThreads = 3;
    server_ = std::make_unique<srv::GameServer>(o);
    std::string error;
    ASSERT_TRUE(server_->listen(error)) << error;
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
    eng::SetLogSink(previous_);
  }
  std::unique_ptr<srv::GameServer> server_;
  std::string dir_;
  eng::LogSink previous_;
};

TEST_F(WriteThreadsTest, EachAnswerOfABusyTurnReachesItsOwnConnectionOnce) {
  constexpr int kClients = 200;  // well over the connections a turn writes alone
  std::vector<std::unique_ptr<GameClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<GameClient>());
    ASSERT_TRUE(clients.back()->Connect(server_->port()));
  }
  for (int i = 0; i < 20; ++i) server_->loop().runOnce(0);  // accepted, 64 a turn
  for (int i = 0; i < kClients; ++i) {
    srv::BodyWriter w(900000 + static_cast<uint32_t>(i));
    w.bytes(std::string(100 + static_cast<size_t>(i), static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(clients[static_cast<size_t>(i)]->Send(w));
  }
  const uint64_t before = server_->parallelFlushes();
  server_->loop().runOnce(1000);  // one turn reads every request
  EXPECT_GT(server_->parallelFlushes(), before) << "the turn's writes went to the write threads";
  for (int i = 0; i < 20; ++i) server_->loop().runOnce(0);
  for (int i = 0; i < kClients; ++i) {
    auto& c = *clients[static_cast<size_t>(i)];
    const auto a = c.Next(std::chrono::seconds(5));
    ASSERT_TRUE(a) << "client " << i;
    EXPECT_EQ(a->id, 900000u + static_cast<uint32_t>(i));
    EXPECT_EQ(a->body.size(), 4u + 100u + static_cast<size_t>(i));
    EXPECT_EQ(a->body.back(), static_cast<uint8_t>('a' + i % 26));
    EXPECT_FALSE(c.Next(std::chrono::milliseconds(0))) << "client " << i << " got one answer";
  }
}

}  // namespace
}  // namespace lwtest
