#pragma once
// The operator's command socket: a Unix stream socket beside the database,
// mode 0600, open only to the user the server runs as. A peer sends its
// arguments, each ended by a NUL byte, and shuts its side down; the answer
// ("ok\n" or "error: ...\n", then the text) is written after the loop turn's
// commit, and the socket closed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/EventLoop.h"
#include "server/RequestPeers.h"

namespace srv {

class AdminSocket {
 public:
  static constexpr size_t kMaxRequestBytes = 65536;
  static constexpr int kMaxPeers = 8;
  static constexpr int kPeerTimeoutMs = 10000;

  using Handler = std::function<void(uint64_t request, const std::vector<std::string>& args)>;

  explicit AdminSocket(EventLoop& loop) : peers_(loop, {kMaxRequestBytes, kMaxPeers, kPeerTimeoutMs}) {}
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
  void flush() { peers_.release(); }
  // Turns every answer not yet written into this error (the commit failed).
  void failPending(const std::string& error) { peers_.replaceHeld("error: " + error + "\n"); }

 private:
  void request(uint64_t id, const std::string& in, bool tooLong);

  RequestPeers peers_;
  Handler handler_;
  std::string path_;
};

// The client side, for `lastwords-server admin`: sends `args` to the socket
// at `path`; the answer's text, false when the server said error or could
// not be reached (the text says why).
bool AdminRequest(const std::string& path, const std::vector<std::string>& args, std::string& text);

}  // namespace srv
