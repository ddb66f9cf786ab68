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

// A frame of `len` bytes: its kind, its length, its number, then filler.
std::vector<uint8_t> Frame(char kind, size_t len, uint8_t number) {
  std::vector<uint8_t> f(len, static_cast<uint8_t>(number * 7));
  f[0] = static_cast<uint8_t>(kind);
  f[1] = static_cast<uint8_t>(len);
  f[2] = number;
  return f;
}

// Cuts the stream into frames by their length byte; false when one is cut.
bool Frames(const std::vector<uint8_t>& bytes, std::vector<std::pair<char, int>>& out) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = bytes[i + 1];
    if (len < 3 || i + len > bytes.size()) return false;
    if (bytes[i + len - 1] != static_cast<uint8_t>(bytes[i + 2] * 7) && len > 3) return false;
    out.emplace_back(static_cast<char>(bytes[i]), bytes[i + 2]);
    i += len;
  }
  return true;
}

TEST_F(OutQueueTest, FramesArriveWholeAndInOrderOfTheirKindThroughPartialWrites) {
  OutQueue q;
  auto shared = std::make_shared<std::vector<uint8_t>>();
  size_t total = 0;
  std::vector<uint8_t> got;
  for (int i = 0; i < 200; ++i) {
    const auto own = Frame('O', 37 + static_cast<size_t>(i % 5), static_cast<uint8_t>(i));
    q.push(own);
    const auto line = Frame('S', 148, static_cast<uint8_t>(i));
    const size_t off = shared->size();
    shared->insert(shared->end(), line.begin(), line.end());  // the block grows while sliced
    q.pushShared(shared, off, line.size());
    total += own.size() + line.size();
    if (i % 3 == 0) {  // a write now and then, cut wherever the socket is full
      bool blocked = false;
      ASSERT_TRUE(q.writeTo(fds_[0], blocked));
      uint8_t buf[1500];
      for (ssize_t n; (n = read(fds_[1], buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
    }
  }
  EXPECT_EQ(q.size() + got.size(), total);
  expected_ = total - got.size();
  const auto rest = drain(q);
  got.insert(got.end(), rest.begin(), rest.end());
  std::vector<std::pair<char, int>> frames;
  ASSERT_TRUE(Frames(got, frames)) << "a frame was cut";
  int own = 0, line = 0;
  for (const auto& [kind, number] : frames) EXPECT_EQ(number, kind == 'O' ? own++ : line++);
  EXPECT_EQ(own, 200);
  EXPECT_EQ(line, 200);
  EXPECT_TRUE(q.empty());
}

TEST_F(OutQueueTest, AnAnswerGoesBeforeBroadcastLinesStillWaiting) {
  OutQueue q;
  auto shared = std::make_shared<std::vector<uint8_t>>();
  for (int i = 0; i < 5; ++i) {
    const auto line = Frame('S', 148, static_cast<uint8_t>(i));
    const size_t off = shared->size();
    shared->insert(shared->end(), line.begin(), line.end());
    q.pushShared(shared, off, line.size());
  }
  q.push(Frame('O', 40, 0));
  expected_ = q.size();
  std::vector<std::pair<char, int>> frames;
  ASSERT_TRUE(Frames(drain(q), frames));
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames.front(), std::make_pair('O', 0));
}

TEST_F(OutQueueTest, ABroadcastSliceTheSocketTookInPartIsFinishedFirstAndSentOnce) {
  OutQueue q;
  auto shared = std::make_shared<std::vector<uint8_t>>();
  constexpr size_t kLine = 148;
  for (int i = 0; i < 100; ++i) {  // far more than the small send buffer holds
    const auto line = Frame('S', kLine, static_cast<uint8_t>(i));
    const size_t off = shared->size();
    shared->insert(shared->end(), line.begin(), line.end());
    q.pushShared(shared, off, line.size());
  }
  const size_t total = q.size();
  std::vector<uint8_t> got;
  bool cut = false;
  for (int round = 0; round < 50 && !cut && !q.empty(); ++round) {
    bool blocked = false;
    ASSERT_TRUE(q.writeTo(fds_[0], blocked));
    ASSERT_TRUE(blocked) << "the socket took only part of the queue";
    cut = (total - q.size()) % kLine != 0;  // the write ended inside a line
    if (!cut) {  // make room, so the next write ends elsewhere
      uint8_t buf[1000];
      const ssize_t n = read(fds_[1], buf, sizeof buf);
      if (n > 0) got.insert(got.end(), buf, buf + n);
    }
  }
  ASSERT_TRUE(cut) << "no write ended inside a line";
  const size_t cutLine = (total - q.size()) / kLine;
  q.push(Frame('O', 40, 0));  // an answer now: it may not cut into the begun line
  expected_ = total + 40 - got.size();
  const auto rest = drain(q);
  got.insert(got.end(), rest.begin(), rest.end());
  std::vector<std::pair<char, int>> frames;
  ASSERT_TRUE(Frames(got, frames)) << "a frame was cut";
  ASSERT_EQ(frames.size(), 101u) << "every line once, and the answer";
  int line = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].first == 'O') {
      EXPECT_GT(i, cutLine) << "the begun line is finished before the answer";
      EXPECT_LT(i, cutLine + 40) << "the answer does not wait for the whole backlog";
      continue;
    }
    EXPECT_EQ(frames[i].second, line++);
  }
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
