#pragma once
// A blocking IPv4 stream socket. The connected flag is written by whichever
// network thread sees a failure and read by the main thread.
#include <atomic>
#include <cstdint>
#include <string>

class ODSocket {
 public:
  static constexpr int kDefaultConnectTimeoutMs = 3000;

  explicit ODSocket(int sock = -1) : m_sock(sock) {}
  ~ODSocket();
  ODSocket(const ODSocket&) = delete;
  ODSocket& operator=(const ODSocket&) = delete;

  // Platform hooks; nothing to do on this platform.
  int Init() { return 0; }
  int Clean() { return 0; }

  bool Create(int family, int type, int protocol);
  // Connects to a dotted IPv4 address (no name lookup). Gives up after the
  // connect timeout, like a refused connect, so the main thread never stalls
  // for as long as the system would keep trying.
  bool Connect(const char* ip, unsigned short port);
  bool setConnect(const char* ip, unsigned short port);
  bool IsConnect() const { return m_bConnect.load(); }

  // Sends until all `len` bytes are out; -1 (and disconnected) on any failure.
  // A peer that has gone away is an error here, never a signal.
  int Send(const char* buf, int len, int flags);
  // One blocking read; 0 or less marks the socket disconnected.
  int Recv(char* buf, int len, int flags);
  // Bytes received and not yet read; they stay readable after a loss or a
  // Shutdown until Close.
  int Pending() const;
  // Wakes a read or send blocked in another thread and marks the socket
  // disconnected; the descriptor stays open until Close.
  void Shutdown();
  void Close();

  void SetConnectTimeout(int ms) { m_nConnectTimeoutMs = ms; }
  int GetSocket() const { return m_sock; }
  const std::string& GetIP() const { return m_strIP; }
  uint16_t GetPort() const { return m_nPort; }

 private:
  int m_sock = -1;
  std::string m_strIP;
  uint16_t m_nPort = 0;
  std::atomic<bool> m_bConnect{false};
  int m_nConnectTimeoutMs = kDefaultConnectTimeoutMs;
};
