// The hashing queue counts only jobs the workers have not finished: results
// waiting to be read while a busy turn goes on leave room for new requests.
// The server runs in this thread, one loop turn at a time, with the pool's
// descriptor taken out of the loop, as when a busy turn does not report it.
#include <poll.h>
#include <unistd.h>

#include <filesystem>

#include "server/GameServer.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

class HashQueueTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lw-hashturn-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    srv::ServerOptions opt;
    opt.dbPath = dir_ + "/server.db";
    opt.assetDir = LW_TEST_ASSET_DIR;
    opt.config.pwhashOpsLimit = 1;
    opt.config.pwhashMemLimit = 8192;
    opt.config.pwhashThreads = 1;
    opt.config.pwhashQueueMax = 1;
    // One turn must read each request: a loaded machine must not leave one for a later turn.
    opt.config.requestWorkMsPerS = 1000000;
    opt.config.addressRequestWorkMsPerS = 1000000;
    server_ = std::make_unique<srv::GameServer>(opt);
    std::string error;
    ASSERT_TRUE(server_->listen(error)) << error;
    server_->loop().remove(server_->hashReadyFd());
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Turns(int n) {
    for (int i = 0; i < n; ++i) server_->loop().runOnce(20);
  }
  // Gives the pool time to finish the job the last turn started. A turn that
  // finds its own job already done takes it at once; then the descriptor
  // never shows it, and the test runs with the result taken but not acted on.
  void WaitForJob() {
    pollfd p{server_->hashReadyFd(), POLLIN, 0};
    poll(&p, 1, 1000);
  }
  // Runs turns until `c` has its register answer (INT32_MIN: none came).
  int32_t Answer(GameClient& c) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      server_->loop().runOnce(10);
      while (auto a = c.Next(std::chrono::milliseconds(1)))
        if (a->id == MSG_STOC_UserRegister_Result) return a->firstInt();
    }
    return INT32_MIN;
  }

  std::string dir_;
  std::unique_ptr<srv::GameServer> server_;
};

TEST_F(HashQueueTurnTest, FinishedJobsLeaveRoomInTheQueue) {
  GameClient first, second;
  ASSERT_TRUE(first.Connect(server_->port()));
  ASSERT_TRUE(second.Connect(server_->port()));
  Turns(2);  // both accepted
  ASSERT_TRUE(first.Register("first", "password"));
  Turns(1);
  WaitForJob();
  ASSERT_TRUE(second.Register("second", "password"));
  Turns(1);
  EXPECT_GT(Answer(second), 0) << "the queue's one job was done: the second sign-up is not refused";
  EXPECT_GT(Answer(first), 0) << "the finished job is answered without its descriptor being reported";
}

}  // namespace
}  // namespace lwtest
