// Any requests, whole or broken, to the reference server's request parsing:
// dispatch, refusals, the body reader and the text checks, on a connection
// that has not logged in, one logged in without a role, and one in the world.
// The server runs in this thread on a temporary database; after each input a
// ping must still be answered (or the connection closed), and every answer
// must be a well-formed frame.
//
// Input: byte 0 picks the connection. Then records [selector][length][bytes]:
// the selector's low 7 bits pick the request (or an unknown ID); with the
// high bit the bytes fill the request's own fields (small ints, texts with a
// length byte); without it they are the raw body. Selector 0xFF writes the
// bytes to the socket as they are.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "net/FrameCodec.h"
#include "net/MsgCatalogue.h"
#include "net/MsgCodec.h"
#include "server/GameServer.h"
#include "tests/support/net/MsgSamples.h"

namespace {

constexpr std::array<uint32_t, 2> kUnknownIds = {7, 999999};

std::vector<uint32_t> RequestIds() {
  std::vector<uint32_t> ids;
  for (const auto& m : g_MsgCatalogue)
    if (m.m_Dir == EMsgDir::CTOS) ids.push_back(m.m_nID);
  ids.insert(ids.end(), kUnknownIds.begin(), kUnknownIds.end());
  return ids;
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view take(size_t n) {
    n = std::min(n, size_ - std::min(pos_, size_));
    const std::string_view s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Fills a request's own fields, as the catalogue lays them out, from the
// input: small ints, texts of up to 47 bytes.
class FieldFiller {
 public:
  explicit FieldFiller(Reader& in) : in_(in) {}
  void i32(int32_t& v) { v = static_cast<int8_t>(in_.byte()); }
  void u32(uint32_t& v) { v = in_.byte(); }
  void u8(uint8_t& v) { v = in_.byte(); }
  void fixed(std::string& s, size_t width) { s = in_.take(in_.byte() % width); }
  void length(std::string&) {}
  void bytes(std::string& s, size_t) { s = in_.take(in_.byte() % 48); }
  template <class E>
  void group(std::vector<E>& items, size_t, int32_t*) {
    items.resize(in_.byte() % 4);
    for (E& e : items) body::Fields(*this, e);
  }
  void optional(std::optional<int32_t>& v) { v = static_cast<int8_t>(in_.byte()); }

 private:
  Reader& in_;
};

template <class B>
wire::BodyWriter Filled(uint32_t id, Reader& in) {
  B b{};
  FieldFiller f(in);
  body::Fields(f, b);
  return body::Encode(id, b);
}

wire::BodyWriter Structured(uint32_t id, Reader& in) {
  switch (id) {
#define LW_FILLED_REQUEST(msgId, name, shape) \
  case msgId:                                 \
    return Filled<body::shape>(id, in);
    LW_CTOS_MESSAGES(LW_FILLED_REQUEST)
#undef LW_FILLED_REQUEST
    default:
      return Filled<body::ItemDel>(id, in);  // an unknown ID: three ints
  }
}

// One client connection, read without blocking while this thread runs the server.
class Peer {
 public:
  ~Peer() { close(); }
  bool open(uint16_t port) {
    close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    cutter_.Reset();
    closed_ = false;
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool closed() const { return closed_ || fd_ < 0; }
  void raw(std::string_view bytes) {
    if (!closed() && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) closed_ = true;
  }
  void send(const wire::BodyWriter& w) {
    SFrame f;
    if (!w.ok() || !BuildFrame(w.body(), true, f)) return;
    const auto b = f.Bytes();
    raw(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  // Reads what arrived; the IDs of the answers. A bad frame from the server is a finding.
  void poll(std::vector<uint32_t>& ids) {
    while (!closed()) {
      const auto room = cutter_.FreeSpace();
      const ssize_t n = ::recv(fd_, room.data(), room.size(), MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
      if (n <= 0) break;
      cutter_.Commit(static_cast<int>(n));
      for (;;) {
        const auto r = cutter_.Next();
        if (r.status == FrameCutter::Status::BadLength) std::abort();
        if (r.status == FrameCutter::Status::NeedMore) break;
        wire::BodyReader body(r.body);
        const uint32_t id = body.u32();
        if (!body.ok()) std::abort();
        ids.push_back(id);
      }
    }
  }

 private:
  int fd_ = -1;
  FrameCutter cutter_{true};
  bool closed_ = true;
};

class Harness {
 public:
  Harness() {
    eng::SetLogSink(nullptr);
    char tmpl[] = "/tmp/lw-fuzz-server-XXXXXX";
    dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
    srv::ServerOptions o;
    o.dbPath = dir_ + "/server.db";
    o.assetDir = LW_TEST_ASSET_DIR;
    srv::ServerConfig& c = o.config;
    c.pwhashOpsLimit = 1;
    c.pwhashMemLimit = 8192;
    c.dbSynchronous = "normal";
    c.maxConnectionsPerAddress = 100000;
    c.newAccountsPerAddressPerHour = 1000000;
    c.pwhashQueuePerAddress = 100000;
    c.loginDelayAfterFails = 1000000;
    c.loginFailLimit = 1000;
    c.unusableRequestsPerMin = 1000000;
    c.chatMinIntervalMs = 0;
    c.sleepTickMs = 86400000;
    server_ = std::make_unique<srv::GameServer>(o);
    std::string error;
    if (!server_->listen(error)) std::abort();
  }
  ~Harness() {
    for (auto& p : peers_) p.close();
    pump(nullptr, 0, 20);
    server_.reset();
    std::error_code ec;
    if (dir_.rfind("/tmp/lw-fuzz-server-", 0) == 0) std::filesystem::remove_all(dir_, ec);
  }

  // Runs the server until `peer` gets `id` or is closed; false when it never does.
  bool pump(Peer* peer, uint32_t id, int turns = 4000) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < turns; ++i) {
      server_->loop().runOnce(i < 20 || !peer ? 0 : 1);
      for (auto& p : peers_) {
        ids.clear();
        p.poll(ids);
        if (&p == peer)
          for (uint32_t got : ids)
            if (got == id) return true;
      }
      if (peer && peer->closed()) return true;
    }
    return peer == nullptr;
  }

  // The connection for `station`: fresh, logged in without a role, or in the world.
  Peer& ready(int station) {
    Peer& p = peers_[static_cast<size_t>(station)];
    if (!p.closed()) return p;  // station 0 is closed after each input, so it is always fresh
    if (!p.open(server_->port())) std::abort();
    if (station == 0) return p;
    wire::BodyWriter login(MSG_CTOS_MacAddr_UserLogOn);
    const std::string device = station == 1 ? "fuzz-no-role" : "fuzz-in-world";
    login.i32(static_cast<int32_t>(device.size())).bytes(device);
    p.send(login);
    pump(&p, MSG_STOC_UserLogOn_Result);
    if (station == 2) {
      wire::BodyWriter create(MSG_CTOS_Player_Create_Info);
      create.i32(1).i32(0).i32(6).i32(0).bytes("Fuzzer");
      p.send(create);  // refused (-3) once the account has its role
      pump(&p, MSG_STOC_Player_Create_Result);
      p.send(wire::BodyWriter(MSG_CTOS_Player_Info));
      pump(&p, MSG_STOC_Player_EnterGame);
    }
    return p;
  }

  void run(const uint8_t* data, size_t size) {
    static const std::vector<uint32_t> ids = RequestIds();
    Reader in(data, size);
    const int station = in.byte() % 3;
    Peer& p = ready(station);
    bool raw = false;
    for (int frames = 0; frames < 32 && !in.empty(); ++frames) {
      const uint8_t sel = in.byte();
      const size_t len = in.byte();
      if (sel == 0xFF) {
        p.raw(in.take(len));
        raw = true;
        continue;
      }
      const uint32_t id = ids[(sel & 0x7F) % ids.size()];
      const std::string_view bytes = in.take(len);
      if (sel & 0x80) {
        Reader fields(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        p.send(Structured(id, fields));
      } else {
        wire::BodyWriter w(id);
        w.bytes(bytes);
        p.send(w);
      }
    }
    if (raw) {
      // Raw bytes may leave half a frame that swallows anything sent after it.
      pump(nullptr, 0, 3);
      p.close();
      return;
    }
    // Whatever came before, the server answers a ping behind it or closes the connection.
    p.send(wire::BodyWriter(MSG_CTOS_ADDGameConnect));
    if (!pump(&p, MSG_STOC_AddGameConnect_Result)) std::abort();
    if (station == 0) p.close();
  }

 private:
  std::string dir_;
  std::unique_ptr<srv::GameServer> server_;
  std::array<Peer, 3> peers_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  harness.run(data, size);
  return 0;
}

// A sample body of every request, sent raw, in the world or before login.
std::vector<std::vector<uint8_t>> FuzzBuiltInSeeds() {
  static const std::vector<uint32_t> ids = RequestIds();
  std::vector<std::vector<uint8_t>> seeds;
  for (const body::SampleFrame& f : body::SampleFrames()) {
    for (size_t k = 0; k < ids.size(); ++k) {
      if (ids[k] != f.id || f.body.size() - 4 > 255) continue;
      std::vector<uint8_t> seed{static_cast<uint8_t>(k % 3 == 0 ? 0 : 2), static_cast<uint8_t>(k),
                                static_cast<uint8_t>(f.body.size() - 4)};
      seed.insert(seed.end(), f.body.begin() + 4, f.body.end());
      seeds.push_back(std::move(seed));
    }
  }
  return seeds;
}
