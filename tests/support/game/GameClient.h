#pragma once
// A small blocking test client for the game server: connects over loopback,
// sends request bodies framed and scrambled with the client's codec, and
// reads answers back as (message ID, payload reader).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/FrameCodec.h"
#include "server/Outgoing.h"

namespace lwtest {

struct Answer {
  uint32_t id = 0;
  std::vector<uint8_t> body;  // whole body, message ID included
  srv::BodyReader reader() const {
    srv::BodyReader r(std::span<const uint8_t>(body.data(), body.size()));
    r.u32();
    return r;
  }
  int32_t firstInt() const { return reader().i32(); }
};

class GameClient {
 public:
  GameClient() = default;
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  // `from` picks the loopback source address (127.0.0.x), so tests can play
  // several peer addresses.
  bool Connect(uint16_t port, const char* from = nullptr);
  void Close();
  int Fd() const { return m_fd; }
  // True once a read found the connection closed by the server.
  bool Closed() const { return m_eof; }

  bool Send(const srv::BodyWriter& body);
  bool SendRaw(std::span<const uint8_t> bytes);
  // The next answer, or none within the timeout (or when the server closed).
  std::optional<Answer> Next(std::chrono::milliseconds timeout = std::chrono::seconds(3));
  // Answers until one with `id` (included); none if it does not come.
  std::optional<std::vector<Answer>> Until(uint32_t id, std::chrono::milliseconds timeout = std::chrono::seconds(3));
  // True once the server has closed the connection.
  bool ServerClosed(std::chrono::milliseconds timeout = std::chrono::seconds(3));

  // Requests, laid out as the game client sends them.
  bool Register(std::string_view account, std::string_view password);
  bool Login(std::string_view account, std::string_view password);
  bool DeviceLogin(std::string_view deviceId);
  bool CreateRole(int pic, int sex, std::string_view name, std::string_view lastWords);
  bool Enter();
  bool Chat(std::string_view text);
  bool SetState(int state);
  bool Doctor();

  // Register, log in, create a role and enter; the role id, or -1.
  int64_t Play(std::string_view account, std::string_view password, std::string_view roleName);

 private:
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int m_fd = -1;
  FrameCutter m_cutter{true};
  bool m_eof = false;
};

// A zero-padded fixed text field as a string.
inline std::string FixedText(std::string_view field) {
  return std::string(field.substr(0, std::min(field.size(), field.find('\0'))));
}

// Two int32 length fields, then the two texts (register and login layout).
srv::BodyWriter TwoTexts(uint32_t id, std::string_view a, std::string_view b);
srv::BodyWriter OneText(uint32_t id, std::string_view text);

}  // namespace lwtest
