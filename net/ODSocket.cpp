/*
 * Opens, uses and closes one TCP descriptor, in the order Create, setConnect, Send and Recv,
 * Shutdown, Close. The connected flag turns true only in setConnect; a failed Send or Recv, a
 * Shutdown or a Close turns it false. Shutdown and Close are separate steps so that a thread
 * blocked in a call can be woken and joined before its descriptor number is given up.
 */
#include "net/ODSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool SetBlocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

// Waits for a non-blocking connect to finish; true when it succeeded.
bool FinishConnect(int fd, int timeoutMs) {
  pollfd p{fd, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return false;  // timed out or poll failed
  // A refused connect makes the socket writable too, so poll alone proves nothing; SO_ERROR tells
  // success from failure.
  int err = 0;
  socklen_t len = sizeof err;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

}  // namespace

ODSocket::~ODSocket() { Close(); }

bool ODSocket::Create(int family, int type, int protocol) {
  Close();
  m_sock = socket(family, type | SOCK_CLOEXEC, protocol);
  return m_sock >= 0;
}

bool ODSocket::Connect(const char* ip, unsigned short port) {
  if (m_sock < 0 || ip == nullptr) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, ip, &addr.sin_addr) != 1) return false;

  if (!SetBlocking(m_sock, false)) return false;
  bool ok = ::connect(m_sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  if (!ok && errno == EINPROGRESS) ok = FinishConnect(m_sock, m_nConnectTimeoutMs);
  // Blocking mode is restored first, whatever the result, since the read and send loops rely on
  // calls that wait.
  return SetBlocking(m_sock, true) && ok;
}

bool ODSocket::setConnect(const char* ip, unsigned short port) {
  m_strIP = ip ? ip : "";
  m_nPort = port;
  const bool ok = Connect(ip, port);
  m_bConnect.store(ok);
  return ok;
}

int ODSocket::Send(const char* buf, int len, int flags) {
  int sent = 0;
  while (sent < len) {
    // The kernel may take only part: with 600 of 1000 bytes sent, the next round sends 400 from
    // buf + 600.
    const ssize_t n = ::send(m_sock, buf + sent, static_cast<size_t>(len - sent), flags | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_bConnect.store(false);
      return -1;
    }
    sent += static_cast<int>(n);
  }
  return len;
}

int ODSocket::Recv(char* buf, int len, int flags) {
  ssize_t n;
  do {
    n = ::recv(m_sock, buf, static_cast<size_t>(len > 0 ? len : 0), flags);
  } while (n < 0 && errno == EINTR);
  // 0 means the peer closed its side, so it counts as a loss just like an error.
  if (n <= 0) m_bConnect.store(false);
  return static_cast<int>(n);
}

int ODSocket::Pending() const {
  int n = 0;
  if (m_sock < 0 || ioctl(m_sock, FIONREAD, &n) != 0) return 0;
  return n;
}

void ODSocket::Shutdown() {
  m_bConnect.store(false);
  if (m_sock >= 0) ::shutdown(m_sock, SHUT_RDWR);
}

void ODSocket::Close() {
  m_bConnect.store(false);
  if (m_sock >= 0) {
    ::close(m_sock);
    // With -1 here a second Close does nothing, which Create and the destructor rely on.
    m_sock = -1;
  }
}
