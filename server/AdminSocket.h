#pragma once
// The operator's command socket: a Unix stream socket beside the database,
// mode 0600, open only to the user the server runs as. A peer sends its
// arguments, each ended by a NUL byte, and shuts its side down; the answer
// ("ok\n" or "error: ...\n", then the text) is written after the loop turn's
// commit, and the socket closed.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/EventLoop.h"

namespace srv {

class AdminSocket {
 public:
  static constexpr size_t kMaxRequestBytes = 65536;
  static constexpr int kMaxPeers = 8;
  static constexpr int kPeerTimeoutMs = 10000;

  using Handler = std::function<void(uint64_t request, const std::vector<std::string>& args)>;

  explicit AdminSocket(EventLoop& loop) : loop_(loop) {}
  ~AdminSocket();
  AdminSocket(const AdminSocket&) = delete;
  AdminSocket& operator=(const AdminSocket&) = delete;

  // The socket's path for a database.
  static std::string PathFor(const std::string& dbPath) { return dbPath + ".admin"; }

  // Binds and listens at `path`; a stale socket left by a crash is replaced,
  // one a running server answers on is not. False with a message.
  bool open(const std::string& path, std::string& error);
  void setHandler(Handler handler) { handler_ = std::move(handler); }

  // The answer to `request`, written by the next flush().
  void answer(uint64_t request, bool ok, const std::string& text);
  // Writes the answers given so far (after the turn's commit).
  void flush();
  // Turns every answer not yet written into this error (the commit failed).
  void failPending(const std::string& error);

 private:
  struct Peer {
    int fd = -1;
    std::string in;
    std::string out;
    bool answered = false;  // `out` is final
    bool ready = false;     // answered and waiting for flush()
    EventLoop::TimerId timer = 0;
  };
  void onAccept();
  void onPeer(uint64_t id, uint32_t events);
  void parse(uint64_t id, Peer& p);
  void writeOut(uint64_t id, Peer& p);
  void close(uint64_t id);

  EventLoop& loop_;
  Handler handler_;
  std::string path_;
  int fd_ = -1;
  uint64_t next_ = 1;
  std::map<uint64_t, Peer> peers_;
};

// The client side, for `lastwords-server admin`: sends `args` to the socket
// at `path`; the answer's text, false when the server said error or could
// not be reached (the text says why).
bool AdminRequest(const std::string& path, const std::vector<std::string>& args, std::string& text);

}  // namespace srv
