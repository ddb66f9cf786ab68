#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "net/FrameCodec.h"
#include "net/NetClient.h"
#include "tests/support/game/LoopbackPeer.h"

using lwtest::Bytes;
using lwtest::LoopbackPeer;
using namespace std::chrono_literals;

namespace {

// Opens the pump's door for the tests: what the session would dispatch.
class TestClient : public NetClient {
 public:
  // Pumps TakeReceived on the test's own thread until enough messages are queued or time runs out,
  // then returns their bodies as plain bytes. It may return fewer or more than asked, so callers
  // compare the whole result.
  std::vector<Bytes> Received(int atLeast, std::chrono::milliseconds timeout = 2s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (static_cast<int>(m_DispatchQueue.size()) < atLeast && std::chrono::steady_clock::now() < deadline) {
      TakeReceived();
      std::this_thread::sleep_for(5ms);
    }
    // With a timeout of 0 the loop may not run at all; this call still picks up what has already
    // been cut.
    TakeReceived();
    std::vector<Bytes> out;
    for (auto& m : m_DispatchQueue) {
      const auto* d = m.m_ByteData.GetData();
      out.emplace_back(d, d + m.m_ByteData.GetSize());
    }
    // Emptied so that the next call returns only newer messages.
    m_DispatchQueue.clear();
    return out;
  }
};

// Builds a body as the ID in 4 bytes followed by 4 bytes for each int, so one int makes 8 bytes.
CBombMessage Msg(uint32_t id, std::initializer_list<int> ints = {}) {
  CBombMessage m;
  m.m_ByteData.Add(static_cast<unsigned long>(id));
  for (int v : ints) m.m_ByteData.Add(v);
  return m;
}

// Tests the condition before the clock, so something already true succeeds even with no time left.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 2s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

struct Session : ::testing::Test {
  LoopbackPeer peer;
  TestClient client;
  void SetUp() override {
    ASSERT_TRUE(peer.IsListening());
    // Connect can finish before Accept is called, because the kernel completes the handshake for a
    // listening socket. Build comes last, once both ends exist.
    ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
    ASSERT_TRUE(peer.Accept());
    client.Build();
  }
};

// Collects log lines for one test.
struct LogCapture {
  // Lines can arrive from the client's threads while the test searches them.
  std::mutex mu;
  std::vector<std::string> lines;
  eng::LogSink previous;
  LogCapture() {
    previous = eng::SetLogSink([this](std::string_view l) {
      std::lock_guard lock(mu);
      lines.emplace_back(l);
    });
  }
  // The sink holds a pointer to this object, so it must not outlive it.
  ~LogCapture() { eng::SetLogSink(previous); }
  bool Has(const std::string& part) {
    std::lock_guard lock(mu);
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(Session, RequestGoesOutScrambledFromByteSix) {
  auto m = Msg(920124);
  client.OnSendMessage(m);
  const auto frame = peer.NextFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->size(), 36u);
  Bytes clear(36, 0);
  clear[2] = 36;
  clear[4] = 1;
  // Both inner length fields hold the body size plus 24, here 4 + 24.
  clear[6] = clear[10] = 28;
  const uint32_t id = 920124;
  std::memcpy(&clear[32], &id, 4);
  for (size_t i = 0; i < 36; ++i) {
    // The first six bytes travel in the clear. After them a zero is sent as 220, and the 28 of the
    // inner length as 255 - 63 = 192.
    const uint8_t expect = i < 6 ? clear[i] : static_cast<uint8_t>(255 - ((clear[i] + 35) & 0xFF));
    EXPECT_EQ((*frame)[i], expect) << "byte " << i;
  }
}

TEST_F(Session, RequestsLeaveInTheOrderQueued) {
  for (int i = 0; i < 5; ++i) {
    auto m = Msg(920133, {i});
    client.OnSendMessage(m);
  }
  for (int i = 0; i < 5; ++i) {
    const auto body = peer.NextBody();
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, LoopbackPeer::MakeBody(920133, {i}));
  }
}

TEST_F(Session, FramesInOneWriteAndFramesSplitAcrossWrites) {
  const Bytes a = LoopbackPeer::MakeBody(920142, {77});
  const Bytes b = LoopbackPeer::MakeBody(920136, {0, 500});
  ASSERT_TRUE(peer.SendBodies({a, b}));
  EXPECT_EQ(client.Received(2), (std::vector<Bytes>{a, b}));

  // One frame in three pieces, each given time to be read on its own.
  const Bytes c = LoopbackPeer::MakeBody(920181, {3});
  SFrame f;
  ASSERT_TRUE(BuildFrame(c, true, f));
  const auto bytes = f.Bytes();
  ASSERT_TRUE(peer.SendRaw(bytes.subspan(0, 3)));
  std::this_thread::sleep_for(60ms);
  ASSERT_TRUE(peer.SendRaw(bytes.subspan(3, 20)));
  std::this_thread::sleep_for(60ms);
  // 23 of the frame's 40 bytes have arrived, so nothing may be delivered yet.
  EXPECT_TRUE(client.Received(0, 0ms).empty());
  ASSERT_TRUE(peer.SendRaw(bytes.subspan(23)));
  EXPECT_EQ(client.Received(1), (std::vector<Bytes>{c}));
}

TEST_F(Session, EmptyFrameIsAnEmptyMessage) {
  ASSERT_TRUE(peer.SendBody({}));
  const auto got = client.Received(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].empty());
  // A frame without a body must not be mistaken for the end of the connection.
  EXPECT_TRUE(client.IsConnect());
}

TEST(NetClient, SendWhileDisconnectedQueuesNothing) {
  NetClient client;
  auto m = Msg(920124);
  client.OnSendMessage(m);
  EXPECT_EQ(client.GetSendQueueNub(), 0);
}

TEST(NetClient, DisconnectEmptiesBothQueuesSoTheNextLoginGoesFirst) {
  LoopbackPeer peer;
  TestClient client;
  ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
  ASSERT_TRUE(peer.Accept());
  // Queued but never sent (no send thread yet): a leftover request.
  auto stale = Msg(920124);
  client.OnSendMessage(stale);
  ASSERT_EQ(client.GetSendQueueNub(), 1);
  client.Build();
  ASSERT_TRUE(peer.NextBody());  // the stale one goes on this connection
  ASSERT_TRUE(peer.SendBody(LoopbackPeer::MakeBody(920142, {1})));
  // The message is counted but not taken, so it is still in the receive queue when the connection
  // drops.
  ASSERT_TRUE(WaitFor([&] { return client.GetRecvQueueNub() == 1; }));

  // Something left in each queue when the connection ends.
  peer.CloseClient();
  ASSERT_TRUE(WaitFor([&] { return !client.IsConnect(); }));
  client.DisConnect();
  EXPECT_EQ(client.GetSendQueueNub(), 0);
  EXPECT_EQ(client.GetRecvQueueNub(), 0);

  ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
  auto again = Msg(920124);
  client.OnSendMessage(again);  // left from before the new login
  // Build was not called on this connection, so the request is still queued and DisConnect has to
  // drop it.
  client.DisConnect();
  // The client has already closed this connection, but it still waits in the backlog. Taking it
  // here lets the next Accept get the new one.
  ASSERT_TRUE(peer.Accept());
  peer.CloseClient();

  ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
  ASSERT_TRUE(peer.Accept());
  client.Build();
  auto login = Msg(910009, {1, 1});
  client.OnSendMessage(login);
  // A request surviving from the earlier connection would arrive here ahead of the login.
  const auto first = peer.NextBody();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, LoopbackPeer::MakeBody(910009, {1, 1}));
  EXPECT_TRUE(client.Received(0, 0ms).empty());
}

TEST(NetClient, LengthFieldOutOfRangeEndsTheConnection) {
  // 12 and 31 fall short of the 32-byte header, and 1001 and 40000 exceed the 1000-byte frame.
  for (const int length : {0, 12, 31, 1001, 40000}) {
    LoopbackPeer peer;
    TestClient client;
    ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
    ASSERT_TRUE(peer.Accept());
    client.Build();
    const Bytes good = LoopbackPeer::MakeBody(920142, {5});
    SFrame f;
    ASSERT_TRUE(BuildFrame(good, true, f));
    Bytes raw(f.Bytes().begin(), f.Bytes().end());
    Bytes bad(40, 0);
    bad[2] = static_cast<uint8_t>(length & 0xFF);
    bad[3] = static_cast<uint8_t>(length >> 8);
    raw.insert(raw.end(), bad.begin(), bad.end());
    // A whole frame behind it is never cut, not even from what is read at the loss.
    raw.insert(raw.end(), f.Bytes().begin(), f.Bytes().end());
    ASSERT_TRUE(peer.SendRaw(raw));
    EXPECT_TRUE(WaitFor([&] { return !client.IsConnect(); })) << length;
    EXPECT_TRUE(peer.ClientClosed()) << length;
    // Waits for the threads to finish, so the check below, which has no timeout, sees the final
    // result.
    client.StopThreads();
    EXPECT_EQ(client.Received(1, 0ms), (std::vector<Bytes>{good})) << "the frame before it still counts";
    client.DisConnect();
  }
}

TEST_F(Session, OverlongBodyIsRefusedWithALogLine) {
  LogCapture log;
  CBombMessage big;
  big.m_ByteData.Add(static_cast<unsigned long>(920146));
  // With the 4-byte ID this makes 969, one byte more than a frame can carry; 964 further down fits
  // exactly.
  const Bytes filler(965, 'x');
  ASSERT_TRUE(big.m_ByteData.Add(filler.data(), static_cast<int>(filler.size())));
  ASSERT_EQ(big.m_ByteData.GetSize(), 969);
  client.OnSendMessage(big);
  EXPECT_EQ(client.GetSendQueueNub(), 0);
  EXPECT_TRUE(log.Has("does not fit a frame"));

  CBombMessage fits;
  fits.m_ByteData.Add(static_cast<unsigned long>(920146));
  fits.m_ByteData.Add(filler.data(), 964);
  client.OnSendMessage(fits);
  const auto body = peer.NextBody();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->size(), 968u);
  EXPECT_TRUE(client.IsConnect());
}

TEST(ODSocket, SendToAPeerThatClosedIsAnErrorNotASignal) {
  LoopbackPeer peer;
  ODSocket sock;
  ASSERT_TRUE(sock.Create(AF_INET, SOCK_STREAM, 0));
  ASSERT_TRUE(sock.setConnect(peer.Address(), peer.Port()));
  ASSERT_TRUE(peer.Accept());
  peer.CloseClient();
  const std::string data(512, 'a');
  int result = 0;
  // The first sends after the close may still succeed, since the kernel accepts the data before
  // the peer's reset comes back. Hence up to 200 tries with short pauses; a SIGPIPE would end the
  // test process instead.
  for (int i = 0; i < 200 && result != -1; ++i) {
    result = sock.Send(data.data(), static_cast<int>(data.size()), 0);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(sock.IsConnect());
}

TEST(ODSocket, ReadOfAClosedConnectionMarksItLost) {
  LoopbackPeer peer;
  ODSocket sock;
  ASSERT_TRUE(sock.Create(AF_INET, SOCK_STREAM, 0));
  ASSERT_TRUE(sock.setConnect(peer.Address(), peer.Port()));
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(peer.SendRaw(Bytes{1, 2}));
  char buf[8];
  // Recv returns the 2 bytes that are there and does not wait to fill all 8.
  EXPECT_EQ(sock.Recv(buf, 8, 0), 2);
  EXPECT_TRUE(sock.IsConnect());
  peer.CloseClient();
  // Zero bytes means the peer closed in an orderly way, and that read is what clears the connected
  // state.
  EXPECT_EQ(sock.Recv(buf, 8, 0), 0);
  EXPECT_FALSE(sock.IsConnect());
}

TEST_F(Session, DisconnectReturnsWhileTheReadIsBlocked) {
  std::this_thread::sleep_for(50ms);  // the receive thread is inside its read
  // DisConnect runs on a second thread so that its return can be timed from here.
  auto done = std::async(std::launch::async, [&] { client.DisConnect(); });
  ASSERT_EQ(done.wait_for(3s), std::future_status::ready);
  EXPECT_FALSE(client.IsConnect());
  EXPECT_TRUE(peer.ClientClosed());
}

TEST_F(Session, LostSessionSendsNothingMore) {
  peer.CloseClient();
  ASSERT_TRUE(WaitFor([&] { return !client.IsConnect(); }));
  auto m = Msg(920124);
  client.OnSendMessage(m);
  // A lost connection is treated like one never made: the request is dropped, not kept for later.
  EXPECT_EQ(client.GetSendQueueNub(), 0);
}

TEST_F(Session, AfterASendFailureWhatWaitsInTheSocketIsCutAtTheStop) {
  // Far more than the receive thread reads before the send fails.
  std::vector<Bytes> answers;
  for (int i = 0; i < 40; ++i) {
    Bytes body = LoopbackPeer::MakeBody(920142, {i});
    // Padded to 900 bytes, each answer is a 932-byte frame. Forty make 37280 bytes, many times the
    // cutter's 1000-byte buffer.
    body.resize(900);
    answers.push_back(body);
  }
  ASSERT_TRUE(peer.SendBodies(answers));
  peer.ResetClient();
  auto m = Msg(920124);
  client.OnSendMessage(m);
  ASSERT_TRUE(WaitFor([&] { return !client.IsConnect(); }));
  // Has to come before Received: what still waits in the socket is cut during the stop, and the
  // call below does not wait.
  client.StopThreads();
  EXPECT_EQ(client.Received(static_cast<int>(answers.size()), 0ms), answers) << "all of them, in order";
}

TEST(NetClient, ConnectRefusedFailsAndLeavesNoConnection) {
  int port;
  {
    // Leaving this scope closes the listener, so its port refuses the connect that follows.
    LoopbackPeer gone;  // a port that was just free
    port = gone.Port();
  }
  NetClient client;
  EXPECT_FALSE(client.Connect("127.0.0.1", port));
  EXPECT_FALSE(client.IsConnect());
  EXPECT_FALSE(client.Connect("not an address", port));
  EXPECT_FALSE(client.Connect("127.0.0.1", 0));
  // Ports above 65535 must be refused, not truncated: in 16 bits 70000 would become 4464, a valid
  // port.
  EXPECT_FALSE(client.Connect("127.0.0.1", 70000));
}

TEST(NetClient, SecondConnectWhileConnectedReusesTheConnection) {
  LoopbackPeer peer;
  NetClient client;
  ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
  ASSERT_TRUE(peer.Accept());
  // The new address is ignored while a connection is up, so true here does not mean that port 1
  // answered.
  EXPECT_TRUE(client.Connect("127.0.0.1", 1));
  EXPECT_TRUE(client.IsConnect());
}

// A listener whose accept queue is full: the next connect's handshake gets
// no answer, as with a server that does not respond. Loopback only.
TEST(NetClient, ConnectGivesUpAfterItsTimeout) {
  const int lfd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(lfd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(lfd, 0), 0);
  // bind was given port 0, so the kernel chose one; the fillers and the client need the real
  // number.
  ASSERT_EQ(getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 8; ++i) {
    // Non-blocking, because once the queue is full a blocking connect would hang the test here.
    // The result of connect is not checked, as an unfinished handshake is expected.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(fd);
  }
  std::this_thread::sleep_for(100ms);

  NetClient client;
  client.SetConnectTimeout(300);
  const auto start = std::chrono::steady_clock::now();
  const bool ok = client.Connect("127.0.0.1", ntohs(addr.sin_port));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(ok);
  EXPECT_FALSE(client.IsConnect());
  // Far above the 300 ms timeout to allow for a slow machine, yet short enough to show that the
  // client's own limit ended the attempt.
  EXPECT_LT(took, 2500ms);
  // The fillers stay open until now, since they are what keeps the accept queue full.
  for (int fd : fillers) close(fd);
  close(lfd);
}

// Each request is queued only once the last one has arrived, so the send
// thread is idle every time: each still goes out, whole and in order. How
// long it waits is measured in bench/send_wait.
TEST_F(Session, AnIdleSessionSendsEachRequestQueuedAfterTheLastArrived) {
  for (int i = 0; i < 8; ++i) {
    // The numbers differ each round, 3 and 1003 in round 3 for example, so a repeated or late
    // request would not match.
    CBombMessage m = Msg(920124, {i, 1000 + i});
    client.OnSendMessage(m);
    const auto body = peer.NextBody();
    ASSERT_TRUE(body) << "round " << i;
    EXPECT_EQ(*body, LoopbackPeer::MakeBody(920124, {i, 1000 + i})) << "round " << i;
    EXPECT_EQ(client.GetSendQueueNub(), 0) << "round " << i;
  }
}

// A flood while the pump stands still: the receive thread stops reading at the
// bound and TCP holds the rest; once the pump takes again, every message comes,
// whole and in order.
TEST_F(Session, ReceiveQueueStaysBoundedWhileThePumpStandsStill) {
  constexpr int kBound = 64;
  constexpr int kFlood = 600;
  // The most whole frames one read can add: 8-byte bodies in 40-byte frames.
  constexpr int kPerRead = kFrameMaxSize / (kFrameHeaderSize + 8);
  client.SetRecvQueueBound(kBound);
  std::vector<Bytes> flood;
  for (int i = 0; i < kFlood; ++i) flood.push_back(LoopbackPeer::MakeBody(920148, {i}));
  auto sent = std::async(std::launch::async, [&] { return peer.SendBodies(flood); });

  ASSERT_TRUE(WaitFor([&] { return client.GetRecvQueueNub() > kBound; }));
  // Many receive turns with nobody taking: the queue must not grow past one read.
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(client.GetRecvQueueNub(), kBound + kPerRead);

  std::vector<Bytes> got;
  while (static_cast<int>(got.size()) < kFlood) {
    EXPECT_LE(client.GetRecvQueueNub(), kBound + kPerRead);
    const auto part = client.Received(1);
    if (part.empty()) break;
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_TRUE(sent.get());
  EXPECT_EQ(got, flood);
  EXPECT_TRUE(client.IsConnect());
}

TEST(NetClient, ABacklogIsReadWithoutAPauseForEachBufferful) {
  LoopbackPeer peer;
  TestClient client;
  ASSERT_TRUE(client.Connect(peer.Address(), peer.Port()));
  ASSERT_TRUE(peer.Accept());
  client.SetRecvQueueBound(1 << 20);  // the pump keeps up: only the reads' own pauses count
  // Chat-sized lines: 27 ints make a 112-byte body, a 144-byte frame.
  constexpr int kLines = 2000;
  std::vector<Bytes> lines;
  for (int i = 0; i < kLines; ++i) {
    lines.push_back(LoopbackPeer::MakeBody(920148, {i, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                    19, 20, 21, 22, 23, 24, 25, 26}));
  }
  auto sent = std::async(std::launch::async, [&] { return peer.SendBodies(lines); });
  std::this_thread::sleep_for(200ms);  // the backlog waits in the socket before the threads start
  client.Build();
  const int pausesBefore = client.GetRecvPauseNub();
  const auto got = client.Received(kLines, 10s);
  EXPECT_TRUE(sent.get());
  ASSERT_EQ(got, lines);
  // One pause per 1000-byte read would be about 288 of them.
  const int reads = kLines * (kFrameHeaderSize + 112) / kFrameMaxSize;
  EXPECT_LT(client.GetRecvPauseNub() - pausesBefore, reads / 4);
}
