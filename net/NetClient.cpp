#include "net/NetClient.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "engine/Log.h"

namespace {

// Appends all of `from` to `to`, keeping the order; `from` ends empty.
void MoveAll(NetClient::MsgQueue& from, NetClient::MsgQueue& to) {
  if (to.empty()) {
    to.swap(from);
    return;
  }
  while (!from.empty()) {
    to.push_back(from.front());
    from.pop_front();
  }
}

std::span<const uint8_t> BodyOf(const CBombMessage& msg) {
  return {msg.m_ByteData.GetData(), static_cast<size_t>(msg.m_ByteData.GetSize())};
}

}  // namespace

void Sleep(unsigned long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms < 15 ? 15 : ms)); }

void Tread_Send(void* client) { static_cast<NetClient*>(client)->SendLoop(); }
void Tread_Receive(void* client) { static_cast<NetClient*>(client)->ReceiveLoop(); }

NetClient::~NetClient() { DisConnect(); }

bool NetClient::IsConnect() { return m_Socket.IsConnect(); }

void NetClient::OnSendMessage(CBombMessage& msg) {
  if (!IsConnect()) return;
  if (msg.m_ByteData.GetSize() > kFrameMaxBody) {
    eng::Log("NetClient::OnSendMessage body of %d bytes does not fit a frame, not sent", msg.m_ByteData.GetSize());
    return;
  }
  {
    std::lock_guard lock(m_SendMutex);
    m_SendQueue.push_back(msg);
  }
  m_SendWake.notify_one();
}

void NetClient::OnReceiveMessage(CBombMessage, unsigned long) {}

bool NetClient::Connect(const char* ip, int port) {
  if (IsConnect()) return true;
  // Threads left from a lost connection must never see the new descriptor:
  // stop them, and start them again once the new connection stands.
  const bool restart = IsThreadRun();
  if (restart) DisConnect();
  m_Socket.Init();
  const bool ok = port > 0 && port <= 0xFFFF && m_Socket.Create(AF_INET, SOCK_STREAM, 0) &&
                  m_Socket.setConnect(ip, static_cast<unsigned short>(port));
  if (!ok) {
    m_Socket.Close();
    m_Socket.Clean();
    return false;
  }
  if (restart) Build();
  return true;
}

int NetClient::Build() {
  if (IsThreadRun()) return 1;
  m_RecvCutter.Reset();
  SetEnCode(true);
  m_bSendRun.store(1);
  m_bRecvRun.store(1);
  try {
    m_SendThread = std::thread(Tread_Send, this);
  } catch (const std::system_error&) {
    std::printf("create thread error\n");
  }
  try {
    m_RecvThread = std::thread(Tread_Receive, this);
  } catch (const std::system_error&) {
    std::printf("create thread error\n");
  }
  return 1;
}

void NetClient::StopThreads() {
  JoinThreads();
  ReadLeft();
}

void NetClient::JoinThreads() {
  {
    std::lock_guard lock(m_SendMutex);  // so a waiting send thread cannot miss it
    m_bSendRun.store(0);
  }
  m_SendWake.notify_one();
  m_bRecvRun.store(0);
  // Shut down first so a read or send blocked in a thread returns.
  m_Socket.Shutdown();
  if (m_SendThread.joinable()) m_SendThread.join();
  if (m_RecvThread.joinable()) m_RecvThread.join();
}

void NetClient::DisConnect() {
  // Close only after both threads have ended, so neither can use a
  // descriptor number reused.
  JoinThreads();
  m_Socket.Close();
  {
    std::lock_guard lock(m_SendMutex);
    m_SendQueue.clear();
  }
  {
    std::lock_guard lock(m_RecvMutex);
    m_RecvQueue.clear();
  }
  m_SendWorkQueue.clear();
  m_RecvWorkQueue.clear();
  m_DispatchQueue.clear();
  m_RecvCutter.Reset();
}

void NetClient::Release() {
  DisConnect();
  m_SendThread = std::thread();
  m_RecvThread = std::thread();
  m_bSendRun.store(0);
  m_bRecvRun.store(0);
}

int NetClient::GetSendQueueNub() {
  std::lock_guard lock(m_SendMutex);
  return static_cast<int>(m_SendQueue.size());
}

int NetClient::GetRecvQueueNub() {
  std::lock_guard lock(m_RecvMutex);
  return static_cast<int>(m_RecvQueue.size());
}

void NetClient::TakeReceived() {
  MsgQueue taken;
  {
    std::lock_guard lock(m_RecvMutex);
    taken.swap(m_RecvQueue);
  }
  MoveAll(taken, m_DispatchQueue);
}

void NetClient::WaitForRequest() {
  std::unique_lock lock(m_SendMutex);
  m_SendWake.wait_for(lock, std::chrono::milliseconds(15),
                      [this] { return !m_SendQueue.empty() || m_bSendRun.load() == 0; });
}

void NetClient::SendLoop() {
  for (;;) {
    WaitForRequest();
    if (m_bSendRun.load() == 0) break;
    {
      std::lock_guard lock(m_SendMutex);
      MoveAll(m_SendQueue, m_SendWorkQueue);
    }
    while (!m_SendWorkQueue.empty()) {
      const CBombMessage msg(m_SendWorkQueue.front());
      m_SendWorkQueue.pop_front();
      SendOne(msg);
    }
  }
}

void NetClient::SendOne(const CBombMessage& msg) {
  if (!BuildFrame(BodyOf(msg), m_bEnCode.load() != 0, m_SendFrame)) {
    eng::Log("NetClient send: body of %d bytes does not fit a frame, not sent", msg.m_ByteData.GetSize());
    return;
  }
  if (!m_Socket.IsConnect()) return;  // a lost connection sends nothing more
  const auto frame = m_SendFrame.Bytes();
  m_Socket.Send(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()), 0);
}

void NetClient::ReceiveLoop() {
  m_RecvCutter.Reset();
  bool filled = false;  // the last read took all the room: more is likely waiting
  for (;;) {
    // A backlog is read without a pause per 1000 bytes, so an answer behind
    // many lines is not held back by the pause; otherwise pause as usual.
    if (!filled) {
      Sleep(1);
      m_nRecvPauses.fetch_add(1, std::memory_order_relaxed);
    }
    filled = false;
    if (m_bRecvRun.load() == 0) break;
    if (!m_Socket.IsConnect()) continue;  // lost: idle until the pump releases us
    if (IsRecvQueueFull()) continue;      // the pump is behind: leave the rest in the socket
    const auto room = m_RecvCutter.FreeSpace();
    const int n = m_Socket.Recv(reinterpret_cast<char*>(room.data()), static_cast<int>(room.size()), 0);
    if (n > 0) {
      filled = n == static_cast<int>(room.size());
      m_RecvCutter.Commit(n);
      const bool framed = CutFrames();
      {
        std::lock_guard lock(m_RecvMutex);
        MoveAll(m_RecvWorkQueue, m_RecvQueue);
      }
      if (!framed) {
        eng::Log("NetClient receive: frame length out of range, connection dropped");
        m_Socket.Shutdown();
      }
    }
    if (m_OnReceived) m_OnReceived();
  }
}

bool NetClient::IsRecvQueueFull() {
  std::lock_guard lock(m_RecvMutex);
  return static_cast<int>(m_RecvQueue.size()) > m_nRecvQueueBound.load();
}

void NetClient::ReadLeft() {
  // A send failure stops the receive thread's reads, but answers the server
  // sent before it may still wait here. Only what waits now is read, and at
  // most kMaxLeftBytes: a peer still sending or flooding cannot keep this
  // going or fill the queue.
  int left = std::min(m_Socket.Pending(), kMaxLeftBytes);
  bool framed = CutFrames();  // false once the stream could not be framed
  while (framed && left > 0) {
    const auto room = m_RecvCutter.FreeSpace();
    const int want = std::min(left, static_cast<int>(room.size()));
    const int n = m_Socket.Recv(reinterpret_cast<char*>(room.data()), want, MSG_DONTWAIT);
    if (n <= 0) break;
    m_RecvCutter.Commit(n);
    left -= n;
    framed = CutFrames();
  }
  std::lock_guard lock(m_RecvMutex);
  MoveAll(m_RecvWorkQueue, m_RecvQueue);
}

bool NetClient::CutFrames() {
  m_RecvCutter.SetDecode(m_bEnCode.load() != 0);
  for (;;) {
    const auto r = m_RecvCutter.Next();
    if (r.status == FrameCutter::Status::NeedMore) return true;
    if (r.status == FrameCutter::Status::BadLength) return false;
    m_RecvWorkQueue.emplace_back();
    m_RecvWorkQueue.back().m_ByteData.Add(r.body.data(), static_cast<int>(r.body.size()));
  }
}
