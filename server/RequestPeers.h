#pragma once
// The peers of a small local listener (the admin socket, the metrics page):
// each sends one request, gets one answer, and is closed. Bounded in number,
// in request size and in time; everything runs in the event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "server/EventLoop.h"

namespace srv {

class RequestPeers {
 public:
  struct Limits {
    size_t maxRequestBytes;
    int maxPeers;
    int timeoutMs;  // to send a whole request, and to take its answer
  };
  // False refuses a new peer (its socket is closed).
  using Admit = std::function<bool(int fd)>;
  // True when `in` holds a whole request; `closed`: the peer has shut its side.
  using Complete = std::function<bool(const std::string& in, bool closed)>;
  // A whole request, or one longer than the limit (`tooLong`, cut there).
  using Request = std::function<void(uint64_t peer, const std::string& in, bool tooLong)>;

  RequestPeers(EventLoop& loop, Limits limits) : loop_(loop), limits_(limits) {}
  ~RequestPeers();
  RequestPeers(const RequestPeers&) = delete;
  RequestPeers& operator=(const RequestPeers&) = delete;

  // Serves the listening socket `fd` (non-blocking; owned from now on).
  void serve(int fd, Admit admit, Complete complete, Request request);
  // The answer of `peer`: written now, or held until release().
  void answer(uint64_t peer, std::string text, bool hold);
  // Writes every held answer.
  void release();
  // Replaces every held answer (not yet written) with `text`.
  void replaceHeld(const std::string& text);

 private:
  struct Peer {
    int fd = -1;
    std::string in, out;
    bool answered = false;
    bool held = false;
    EventLoop::TimerId timer = 0;
  };
  void onAccept();
  void onPeer(uint64_t id, uint32_t events);
  void write(uint64_t id, Peer& p);
  void close(uint64_t id);
  void arm(uint64_t id, Peer& p);

  EventLoop& loop_;
  Limits limits_;
  int fd_ = -1;
  Admit admit_;
  Complete complete_;
  Request request_;
  uint64_t next_ = 1;
  std::map<uint64_t, Peer> peers_;
};

}  // namespace srv
