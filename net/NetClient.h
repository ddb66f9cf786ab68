#pragma once
// One TCP connection to the game server: a send thread and a receive thread
// that move whole messages between the socket and two locked queues. The main
// thread only queues messages (OnSendMessage) and takes the received ones in
// the session's pump; framing, scrambling and the socket calls stay on the
// network threads, outside the locks.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/Ref.h"
#include "net/CBombMessage.h"
#include "net/FrameCodec.h"
#include "net/ODSocket.h"

// Sleeps `ms` milliseconds, never less than 15.
void Sleep(unsigned long ms);
// The two thread bodies; each takes the NetClient.
void Tread_Send(void* client);
void Tread_Receive(void* client);

// A Ref so that the engine's scheduler can drive the derived session.
class NetClient : public eng::Ref {
 public:
  using MsgQueue = std::deque<CBombMessage>;

  NetClient() = default;
  virtual ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  virtual bool IsConnect();
  // Queues a copy for the send thread; dropped while disconnected, and
  // refused with a log line when its body cannot fit one frame.
  virtual void OnSendMessage(CBombMessage& msg);
  virtual void OnReceiveMessage(CBombMessage msg, unsigned long id);

  // Blocking connect on the calling thread (bounded by the connect timeout).
  bool Connect(const char* ip, int port);
  // Starts both threads with scrambling on; 1.
  int Build();
  void SetEnCode(bool on) { m_bEnCode.store(on ? 1 : 0); }
  void LockSend() { m_SendMutex.lock(); }
  void UnLockSend() { m_SendMutex.unlock(); }
  void LockReceive() { m_RecvMutex.lock(); }
  void UnLockReceive() { m_RecvMutex.unlock(); }
  // Stops both threads, closes the socket and empties every queue, so nothing
  // of this connection is handled or sent on the next one.
  void DisConnect();
  // Stops both threads and shuts the socket down, leaving the queues, then
  // reads and cuts what was still waiting in the socket: everything the
  // server sent before a loss can still be taken and handled, in order.
  void StopThreads();
  void Release();

  void SetConnectTimeout(int ms) { m_Socket.SetConnectTimeout(ms); }
  // While the receive queue holds more than this many messages the receive
  // thread stops reading: TCP holds the rest back, and nothing is dropped.
  static constexpr int kRecvQueueBound = 1024;
  void SetRecvQueueBound(int messages) { m_nRecvQueueBound.store(messages); }
  // Called on the receive thread, outside the locks, after it queued messages
  // or saw the connection end. Set it while the threads are stopped.
  void SetOnReceived(std::function<void()> notify) { m_OnReceived = std::move(notify); }
  int GetSendQueueNub();
  int GetRecvQueueNub();
  // Pauses the receive thread has taken between reads, for tests.
  int GetRecvPauseNub() const { return m_nRecvPauses.load(std::memory_order_relaxed); }

 protected:
  // Main thread (the pump): moves everything received so far, in order, to
  // the end of m_DispatchQueue.
  void TakeReceived();
  bool IsThreadRun() const { return m_SendThread.joinable() || m_RecvThread.joinable(); }

  MsgQueue m_DispatchQueue;

 private:
  friend void Tread_Send(void* client);
  friend void Tread_Receive(void* client);

  void JoinThreads();
  // After the threads have ended: the bytes waiting in the socket now (at
  // most kMaxLeftBytes), cut into the receive queue after the frames the
  // receive thread cut.
  void ReadLeft();
  static constexpr int kMaxLeftBytes = 128 * 1024;
  void SendLoop();
  void ReceiveLoop();
  void SendOne(const CBombMessage& msg);
  // Waits for a request or the end of the poll (15 ms), whichever comes first.
  void WaitForRequest();
  bool IsRecvQueueFull();
  // Cuts every whole frame out of the receive buffer into m_RecvWorkQueue;
  // false when the stream can no longer be framed.
  bool CutFrames();

  MsgQueue m_SendQueue;
  MsgQueue m_RecvQueue;
  MsgQueue m_SendWorkQueue;
  MsgQueue m_RecvWorkQueue;
  FrameCutter m_RecvCutter;  // the 1000-byte receive buffer and its length
  SFrame m_SendFrame;        // send thread only
  std::mutex m_SendMutex;
  std::condition_variable m_SendWake;  // a request was queued, or the thread must stop
  std::mutex m_RecvMutex;
  std::thread m_SendThread;
  std::thread m_RecvThread;
  std::atomic<int> m_bSendRun{0};
  std::atomic<int> m_bRecvRun{0};
  ODSocket m_Socket;
  std::atomic<int> m_bEnCode{0};
  std::atomic<int> m_nRecvQueueBound{kRecvQueueBound};
  std::function<void()> m_OnReceived;
  std::atomic<int> m_nRecvPauses{0};
};
