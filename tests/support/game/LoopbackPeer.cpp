/*
 * Plays the server's side of one connection. Received bytes gather in m_buf, where NextFrame cuts
 * whole frames off the front and NextBody decodes them; outgoing bodies are framed and then
 * written by SendRaw. NextFrame, Silent and SendRaw accept a client themselves when there is none,
 * while ClientClosed only watches one already accepted.
 */
#include "tests/support/game/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/FrameCodec.h"

namespace lwtest {

namespace {

// Never negative, since poll would then wait forever; a remainder under one millisecond counts as
// 0.
int MillisLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The length is in bytes 2 and 3, low byte first, and counts the header too: 0x2C 0x01 is 44 + 256
// = 300. It is -1 until four bytes are there.
int FrameLength(const Bytes& b) { return b.size() < 4 ? -1 : (b[2] | (b[3] << 8)); }

}  // namespace

LoopbackPeer::LoopbackPeer() {
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Binding with port 0 lets the kernel choose a free port, and getsockname then writes it into
  // addr, so m_port can be read only after that.
  if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 4) != 0 ||
      getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(m_listen);
    m_listen = -1;
    return;
  }
  m_port = ntohs(addr.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
  CloseClient();
  if (m_listen >= 0) close(m_listen);
}

bool LoopbackPeer::Accept(std::chrono::milliseconds timeout) {
  // Holds one client at a time; a further connection waits in the listen queue until CloseClient.
  if (m_client >= 0) return true;
  if (m_listen < 0) return false;
  pollfd p{m_listen, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  m_client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
  m_bEof = false;
  m_buf.clear();
  return m_client >= 0;
}

bool LoopbackPeer::Fill(std::chrono::steady_clock::time_point deadline) {
  if (m_client < 0 || m_bEof) return false;
  pollfd p{m_client, POLLIN, 0};
  if (poll(&p, 1, MillisLeft(deadline)) <= 0) return false;
  uint8_t chunk[2048];
  const ssize_t n = recv(m_client, chunk, sizeof chunk, 0);
  if (n <= 0) {
    m_bEof = true;
    return false;
  }
  m_buf.insert(m_buf.end(), chunk, chunk + n);
  return true;
}

std::optional<Bytes> LoopbackPeer::NextFrame(std::chrono::milliseconds timeout) {
  if (!Accept(timeout)) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const int length = FrameLength(m_buf);
    // A length below the header size must stop here: 0, for one, would be cut as an empty frame
    // again and again. The buffer is left as it is, so later calls fail too.
    if (length >= 0 && (length < kFrameHeaderSize || length > kFrameMaxSize)) return std::nullopt;
    if (length >= 0 && static_cast<int>(m_buf.size()) >= length) {
      Bytes frame(m_buf.begin(), m_buf.begin() + length);
      // Bytes past this frame stay for the next call: of 350 buffered with a length of 300, 50
      // remain.
      m_buf.erase(m_buf.begin(), m_buf.begin() + length);
      return frame;
    }
    if (!Fill(deadline)) return std::nullopt;
  }
}

std::optional<Bytes> LoopbackPeer::NextBody(std::chrono::milliseconds timeout) {
  const auto frame = NextFrame(timeout);
  if (!frame) return std::nullopt;
  FrameCutter cut;
  cut.Append(*frame);
  const auto r = cut.Next();
  if (r.status != FrameCutter::Status::Body) return std::nullopt;
  return Bytes(r.body.begin(), r.body.end());
}

// No client connecting in time also counts as silence. Bytes that do arrive stay in m_buf, so
// NextFrame can still return them.
bool LoopbackPeer::Silent(std::chrono::milliseconds timeout) {
  if (!m_buf.empty()) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (m_client < 0 && !Accept(timeout)) return true;
  Fill(deadline);
  return m_buf.empty();
}

bool LoopbackPeer::ClientClosed(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!m_bEof && MillisLeft(deadline) > 0) {
    // Data arriving first is kept in m_buf and the wait goes on; a failed Fill without end of
    // stream means a timeout or no client.
    if (!Fill(deadline) && !m_bEof) break;
  }
  return m_bEof;
}

bool LoopbackPeer::SendRaw(std::span<const uint8_t> bytes) {
  if (!Accept()) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A signal interrupted the call before anything was sent, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LoopbackPeer::SendBody(std::span<const uint8_t> body) { return SendBodies({Bytes(body.begin(), body.end())}); }

// Frames everything before sending, so one body that can't be framed means that nothing goes out.
bool LoopbackPeer::SendBodies(const std::vector<Bytes>& bodies) {
  Bytes all;
  for (const auto& body : bodies) {
    SFrame f;
    if (!BuildFrame(body, true, f)) return false;
    all.insert(all.end(), f.Bytes().begin(), f.Bytes().end());
  }
  return SendRaw(all);
}

void LoopbackPeer::CloseClient() {
  if (m_client >= 0) close(m_client);
  m_client = -1;
  m_buf.clear();
}

void LoopbackPeer::ResetClient() {
  if (m_client >= 0) {
    // Lingering with a zero timeout makes close send a reset instead of an orderly end, so it has
    // to be set before CloseClient.
    const linger abort{1, 0};
    setsockopt(m_client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  CloseClient();
}

// Each field takes four bytes in host order, so an ID with two ints makes 12 bytes.
Bytes LoopbackPeer::MakeBody(uint32_t id, std::initializer_list<int32_t> ints) {
  Body body(id);
  for (int32_t v : ints) body.I(v);
  return body.b;
}

}  // namespace lwtest
