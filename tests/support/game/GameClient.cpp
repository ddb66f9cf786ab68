/*
 * Speaks the game protocol over one loopback socket. Requests are built as bodies, framed by Send
 * and written out by SendRaw. On the way back, Fill moves received bytes into the cutter and Next
 * takes bodies out of it; Until and Play build on that. Connect comes first, and calling it again
 * drops the earlier connection.
 */
#include "tests/support/game/GameClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/MsgCatalogue.h"

namespace lwtest {

GameClient::~GameClient() { Close(); }

bool GameClient::Connect(uint16_t port, const char* from) {
  Close();
  m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (from && m_fd >= 0) {
    sockaddr_in src{};
    src.sin_family = AF_INET;
    // The source port stays 0, so the kernel picks one and only the address is fixed. inet_pton
    // returns 0 for malformed text, hence the comparison with 1.
    if (inet_pton(AF_INET, from, &src.sin_addr) != 1 || bind(m_fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0) {
      Close();
      return false;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    Close();
    return false;
  }
  const int one = 1;
  // Sends small requests at once instead of holding them back until earlier data is acknowledged.
  setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Bytes left from an earlier connection would otherwise be cut as the start of the new stream.
  m_cutter.Reset();
  m_eof = false;
  return true;
}

void GameClient::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool GameClient::SendRaw(std::span<const uint8_t> bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    // send may take only part of the data, so the loop goes on from off. MSG_NOSIGNAL makes a
    // closed connection return an error here instead of raising SIGPIPE, which would end the test
    // process.
    const ssize_t n = ::send(m_fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

bool GameClient::Send(const srv::BodyWriter& body) {
  SFrame f;
  return body.ok() && BuildFrame(body.body(), true, f) && SendRaw(f.Bytes());
}

// Waits once and reads once. True means that some bytes arrived, not that a whole body is ready,
// so Next loops around it.
bool GameClient::Fill(std::chrono::steady_clock::time_point deadline) {
  if (m_fd < 0 || m_eof) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd p{m_fd, POLLIN, 0};
  // Clamped at 0 because poll takes a negative timeout as waiting forever; past the deadline it
  // still picks up data that is already there.
  if (poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) return false;
  auto room = m_cutter.FreeSpace();
  const ssize_t n = ::recv(m_fd, room.data(), room.size(), 0);
  if (n <= 0) {
    // A receive error, such as a reset, counts as closed just like an orderly end.
    m_eof = true;
    return false;
  }
  m_cutter.Commit(static_cast<int>(n));
  return true;
}

// Asks the cutter before the socket, so a body that came with an earlier read is returned even
// with a zero timeout. An empty result can mean a bad length, a timeout or a closed connection.
std::optional<Answer> GameClient::Next(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto r = m_cutter.Next();
    if (r.status == FrameCutter::Status::Body) {
      Answer a;
      a.body.assign(r.body.begin(), r.body.end());
      srv::BodyReader rd(r.body);
      a.id = rd.u32();
      return a;
    }
    if (r.status == FrameCutter::Status::BadLength) return std::nullopt;
    if (!Fill(deadline)) return std::nullopt;
  }
}

// One deadline covers the whole wait, so a stream of other answers can't extend it. Answers
// gathered before a failure are dropped.
std::optional<std::vector<Answer>> GameClient::Until(uint32_t id, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<Answer> got;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto a = Next(std::max(left, std::chrono::milliseconds(0)));
    if (!a) return std::nullopt;
    got.push_back(std::move(*a));
    if (got.back().id == id) return got;
  }
}

bool GameClient::ServerClosed(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!m_eof && std::chrono::steady_clock::now() < deadline) {
    // With no room left, recv would be asked for 0 bytes and return 0, which Fill would take for
    // the server closing.
    if (m_cutter.FreeSpace().empty()) m_cutter.Reset();  // drop what is not read
    Fill(deadline);
  }
  return m_eof;
}

// Both lengths are byte counts and come before both texts: "ab" and "xyz" give 2, 3, then abxyz
// with no separator.
srv::BodyWriter TwoTexts(uint32_t id, std::string_view a, std::string_view b) {
  srv::BodyWriter w(id);
  w.i32(static_cast<int32_t>(a.size())).i32(static_cast<int32_t>(b.size())).bytes(a).bytes(b);
  return w;
}

srv::BodyWriter OneText(uint32_t id, std::string_view text) {
  srv::BodyWriter w(id);
  w.i32(static_cast<int32_t>(text.size())).bytes(text);
  return w;
}

bool GameClient::Register(std::string_view account, std::string_view password) {
  return Send(TwoTexts(MSG_CTOS_User_Register, account, password));
}
bool GameClient::Login(std::string_view account, std::string_view password) {
  return Send(TwoTexts(MSG_CTOS_UserLogOn, account, password));
}
bool GameClient::DeviceLogin(std::string_view deviceId) { return Send(OneText(MSG_CTOS_MacAddr_UserLogOn, deviceId)); }

bool GameClient::CreateRole(int pic, int sex, std::string_view name, std::string_view lastWords) {
  srv::BodyWriter w(MSG_CTOS_Player_Create_Info);
  w.i32(pic).i32(sex).i32(static_cast<int32_t>(name.size())).i32(static_cast<int32_t>(lastWords.size()));
  w.bytes(name).bytes(lastWords);
  return Send(w);
}

bool GameClient::Enter() { return Send(srv::BodyWriter(MSG_CTOS_Player_Info)); }
bool GameClient::Chat(std::string_view text) { return Send(OneText(MSG_CTOS_Chat, text)); }
bool GameClient::SetState(int state) {
  srv::BodyWriter w(MSG_CTOS_State);
  w.i32(state);
  return Send(w);
}
bool GameClient::Doctor() { return Send(srv::BodyWriter(MSG_CTOS_Doctor)); }

// Waits for each result before sending the next request. Register and create must answer with a
// positive number, while login must answer exactly -4. The returned id comes from the create
// result, not from the enter answer.
int64_t GameClient::Play(std::string_view account, std::string_view password, std::string_view roleName) {
  if (!Register(account, password)) return -1;
  auto reg = Until(MSG_STOC_UserRegister_Result);
  if (!reg || reg->back().firstInt() <= 0) return -1;
  if (!Login(account, password)) return -1;
  auto login = Until(MSG_STOC_UserLogOn_Result);
  if (!login || login->back().firstInt() != -4) return -1;
  if (!CreateRole(1, 0, roleName, "words")) return -1;
  auto created = Until(MSG_STOC_Player_Create_Result);
  if (!created || created->back().firstInt() <= 0) return -1;
  if (!Enter() || !Until(MSG_STOC_Player_EnterGame)) return -1;
  return created->back().firstInt();
}

}  // namespace lwtest
