// Commit before answer: when a turn's COMMIT fails, none of that turn's
// answers reach any client, nothing of it is stored, and the server stops.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/GameServer.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

class CommitFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lw-commit-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    opt_.dbPath = dir_ + "/server.db";
    opt_.assetDir = LW_TEST_ASSET_DIR;
    opt_.config.pwhashOpsLimit = 1;
    opt_.config.pwhashMemLimit = 8192;
    opt_.config.chatMinIntervalMs = 0;
    opt_.config.lifeFlushS = 86400;
  }
  void TearDown() override {
    if (loop_.joinable()) {
      server_->stop();
      loop_.join();
    }
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  void StartServer() {
    server_ = std::make_unique<srv::GameServer>(opt_);
    server_->storage().setCommitFault([this] { return failing_.exchange(false); });
    std::string error;
    ASSERT_TRUE(server_->listen(error)) << error;
    loop_ = std::thread([this] { ran_ = server_->run(); });
  }

  // Registers, logs in, creates a role and enters; the account id.
  int64_t Player(GameClient& c, const char* name) {
    EXPECT_TRUE(c.Connect(server_->port()));
    c.Register(name, "password");
    const auto reg = c.Until(MSG_STOC_UserRegister_Result);
    c.Login(name, "password");
    c.Until(MSG_STOC_UserLogOn_Result);
    c.CreateRole(1, 0, name, "");
    c.Until(MSG_STOC_Player_Create_Result);
    c.Enter();
    EXPECT_TRUE(c.Until(MSG_STOC_Player_EnterGame)) << name;
    return reg ? reg->back().firstInt() : -1;
  }

  std::string dir_;
  srv::ServerOptions opt_;
  std::unique_ptr<srv::GameServer> server_;
  std::thread loop_;
  std::atomic<bool> failing_{false};
  std::atomic<bool> ran_{true};
};

TEST_F(CommitFailureTest, NoAnswerOfTheFailedTurnGoesOutAndTheServerStops) {
  StartServer();
  GameClient speaker, listener;
  const int64_t account = Player(speaker, "speaker");
  Player(listener, "listener");
  speaker.Chat("first line");
  ASSERT_TRUE(speaker.Until(MSG_STOC_Player_Gold));
  ASSERT_TRUE(listener.Until(MSG_STOC_Chat));

  failing_ = true;  // the next turn that writes fails to commit, once
  speaker.Chat("never told");
  std::vector<uint32_t> after;
  while (auto a = speaker.Next(std::chrono::seconds(5))) after.push_back(a->id);
  EXPECT_TRUE(speaker.Closed()) << "the server stops and closes its connections";
  EXPECT_TRUE(after.empty()) << "got message " << (after.empty() ? 0 : after.front());
  while (auto a = listener.Next(std::chrono::seconds(5))) EXPECT_NE(a->id, MSG_STOC_Chat) << "broadcast went out";
  loop_.join();
  EXPECT_FALSE(ran_) << "run() reports the failure";

  // The charge for the lost line is not stored, neither by its turn nor on the way out.
  failing_ = false;
  server_.reset();
  srv::Storage store(opt_.dbPath, "full");
  const auto role = store.loadRoleOfAccount(account);
  ASSERT_TRUE(role);
  EXPECT_EQ(role->gold, static_cast<uint32_t>(opt_.config.startGold - opt_.config.chatGoldCost));
}

}  // namespace
}  // namespace lwtest
