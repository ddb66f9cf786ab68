// The server's outgoing queue over a real socket pair: own answers and shared
// broadcast blocks come out in order, whole, however the socket cuts them.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <numeric>
#include <vector>

#include "server/OutQueue.h"

namespace srv {
namespace {

class OutQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds_), 0);
    const int small = 4096;  // the writer's buffer fills fast: partial writes
    setsockopt(fds_[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  // Writes until the queue is empty, reading everything on the other end.
  std::vector<uint8_t> drain(OutQueue& q) {
    std::vector<uint8_t> got;
    for (int guard = 0; guard < 100000 && (!q.empty() || got.size() < expected_); ++guard) {
      bool blocked = false;
      EXPECT_TRUE(q.writeTo(fds_[0], blocked));
      uint8_t buf[1500];
      for (ssize_t n; (n = read(fds_[1], buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
    }
    return got;
  }
  int fds_[2] = {-1, -1};
  size_t expected_ = 0;
};

std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

TEST_F(OutQueueTest, OwnAndSharedBytesArriveInOrderThroughPartialWrites) {
  OutQueue q;
  auto shared = std::make_shared<std::vector<uint8_t>>();
  std::vector<uint8_t> want;
  for (int i = 0; i < 400; ++i) {
    const auto own = Bytes(37 + static_cast<size_t>(i % 5), static_cast<uint8_t>(i));
    q.push(own);
    want.insert(want.end(), own.begin(), own.end());
    const auto line = Bytes(148, static_cast<uint8_t>(i * 7));
    const size_t off = shared->size();
    shared->insert(shared->end(), line.begin(), line.end());  // the block grows while sliced
    q.pushShared(shared, off, line.size());
    want.insert(want.end(), line.begin(), line.end());
  }
  EXPECT_EQ(q.size(), want.size());
  expected_ = want.size();
  EXPECT_EQ(drain(q), want);
  EXPECT_TRUE(q.empty());
}

TEST_F(OutQueueTest, OneBlockServesManyQueuesWithoutACopy) {
  auto block = std::make_shared<std::vector<uint8_t>>(Bytes(300, 1));
  std::vector<OutQueue> queues(50);
  for (auto& q : queues) {
    q.pushShared(block, 0, 100);
    q.pushShared(block, 100, 100);  // runs on from the slice before: merged
    q.pushShared(block, 250, 50);   // a gap: the receiver skipped a line
  }
  EXPECT_EQ(block.use_count(), 1 + 2 * 50) << "two slices a queue, each holding the one block";
  const std::vector<uint8_t> all = Bytes(300, 1);
  std::vector<uint8_t> want(all.begin(), all.begin() + 200);
  want.insert(want.end(), all.begin() + 250, all.end());
  expected_ = want.size();
  EXPECT_EQ(drain(queues[7]), want);
  queues.clear();
  EXPECT_EQ(block.use_count(), 1);
}

TEST_F(OutQueueTest, AWriteToAClosedPeerFailsWithoutASignal) {
  OutQueue q;
  q.push(Bytes(1000, 0));
  close(fds_[1]);
  fds_[1] = socket(AF_UNIX, SOCK_STREAM, 0);  // something to close in TearDown
  bool blocked = false;
  EXPECT_FALSE(q.writeTo(fds_[0], blocked));
}

}  // namespace
}  // namespace srv
