#pragma once
// A stand-in game server for tests: listens on 127.0.0.1 on an ephemeral
// port, accepts one client, and reads and writes frames with the real codec.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lwtest {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// An expected or sent body, written field by field as the server does:
// Body(920133).I(13).T("name").b
struct Body {
  Bytes b;
  explicit Body(uint32_t id) { I(static_cast<int32_t>(id)); }
  Body& I(int32_t v) {
    const size_t at = b.size();
    b.resize(at + 4);
    std::memcpy(b.data() + at, &v, 4);
    return *this;
  }
  Body& T(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // A fixed-width text field: the bytes, zero-padded to `width`.
  Body& F(std::string_view s, size_t width) {
    T(s.substr(0, width));
    b.resize(b.size() + (width - std::min(width, s.size())), 0);
    return *this;
  }
  Body& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
};

class LoopbackPeer {
 public:
  LoopbackPeer();
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  bool IsListening() const { return m_listen >= 0; }
  uint16_t Port() const { return m_port; }
  const char* Address() const { return "127.0.0.1"; }

  // Waits for the client; true once one is accepted (or already was).
  bool Accept(std::chrono::milliseconds timeout = 3s);
  // The next whole frame exactly as it came over the wire.
  std::optional<Bytes> NextFrame(std::chrono::milliseconds timeout = 2s);
  // The next frame's body, unscrambled with the frame's own key.
  std::optional<Bytes> NextBody(std::chrono::milliseconds timeout = 2s);
  // True if no byte at all arrives within `timeout` (nothing buffered either).
  bool Silent(std::chrono::milliseconds timeout);
  // True once the client has closed or shut down its side.
  bool ClientClosed(std::chrono::milliseconds timeout = 2s);

  // Frames and scrambles a body as the server does, and sends it.
  bool SendBody(std::span<const uint8_t> body);
  // Sends several bodies in one write.
  bool SendBodies(const std::vector<Bytes>& bodies);
  bool SendRaw(std::span<const uint8_t> bytes);
  void CloseClient();
  // Drops the client with a reset, as a server that aborts a connection
  // does: the client's next send fails at once.
  void ResetClient();

  // A body: the message ID, then int32 fields.
  static Bytes MakeBody(uint32_t id, std::initializer_list<int32_t> ints = {});

 private:
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int m_listen = -1;
  int m_client = -1;
  uint16_t m_port = 0;
  bool m_bEof = false;
  Bytes m_buf;
};

}  // namespace lwtest
