/*
 * Runs each accepted socket through one exchange: read until the owner's callback calls the
 * request whole, hand it over, send the answer, close. The answer may come during that callback or
 * later, and a held one waits for release(). Peers are known by id, and close() is the single
 * place that drops a peer's timer, loop entry, socket and record together.
 */
#include "server/RequestPeers.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace srv {

// close() erases the peer from the map, so the loop takes the first one afresh each time.
RequestPeers::~RequestPeers() {
  while (!peers_.empty()) close(peers_.begin()->first);
  if (fd_ >= 0) {
    loop_.remove(fd_);
    ::close(fd_);
  }
}

void RequestPeers::serve(int fd, Admit admit, Complete complete, Request request) {
  fd_ = fd;
  admit_ = std::move(admit);
  complete_ = std::move(complete);
  request_ = std::move(request);
  loop_.add(fd_, EPOLLIN, [this](uint32_t) { onAccept(); });
}

void RequestPeers::onAccept() {
  for (;;) {
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (static_cast<int>(peers_.size()) >= limits_.maxPeers || !admit_(fd)) {
      ::close(fd);
      continue;
    }
    // Callbacks capture the id and look the peer up again, since it may be gone when they run; a
    // descriptor number could by then belong to another peer.
    const uint64_t id = next_++;
    Peer& p = peers_[id];
    p.fd = fd;
    arm(id, p);
    loop_.add(fd, EPOLLIN | EPOLLRDHUP, [this, id](uint32_t ev) { onPeer(id, ev); });
  }
}

void RequestPeers::arm(uint64_t id, Peer& p) {
  if (p.timer) return;
  p.timer = loop_.addTimer(std::chrono::milliseconds(limits_.timeoutMs), [this, id] {
    if (auto it = peers_.find(id); it != peers_.end()) {
      // This timer has already fired, so it is cleared first to keep close() from cancelling it.
      it->second.timer = 0;
      close(id);
    }
  });
}

void RequestPeers::onPeer(uint64_t id, uint32_t events) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  // Once answered, events only drive the writing. An error or hangup closes even a held peer;
  // other events leave a held one alone until release().
  if (p.answered) {
    if (events & (EPOLLERR | EPOLLHUP)) close(id);
    else if (!p.held) write(id, p);
    return;
  }
  char buf[4096];
  bool closed = false;
  for (;;) {
    const ssize_t n = ::read(p.fd, buf, sizeof buf);
    if (n > 0) {
      p.in.append(buf, static_cast<size_t>(n));
      // Input can overshoot by less than one buffer: with a limit of 5000, two full reads give
      // 8192, cut to 5000 below.
      if (p.in.size() > limits_.maxRequestBytes) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    closed = true;  // end of the request, or a failed read
    break;
  }
  const bool tooLong = p.in.size() > limits_.maxRequestBytes;
  if (!tooLong && !complete_(p.in, closed)) {
    if (closed) close(id);  // gone before a whole request
    return;
  }
  if (tooLong) p.in.resize(limits_.maxRequestBytes);
  loop_.modify(p.fd, 0);  // nothing more is read
  // The answer may take long (a backup); the clock starts again when it is written.
  if (p.timer) loop_.cancelTimer(p.timer), p.timer = 0;
  // Kept last: the handler may call answer() at once, which can close and erase the peer, leaving
  // `p` dangling.
  request_(id, p.in, tooLong);
}

void RequestPeers::answer(uint64_t peer, std::string text, bool hold) {
  auto it = peers_.find(peer);
  if (it == peers_.end() || it->second.answered) return;
  Peer& p = it->second;
  p.answered = true;
  p.held = hold;
  p.out = std::move(text);
  if (!hold) write(peer, p);
}

void RequestPeers::release() {
  std::vector<uint64_t> ids;
  for (auto& [id, p] : peers_)
    if (p.answered && p.held) ids.push_back(id);
  // Ids are gathered first because write() may close a peer and erase it from the map being
  // walked.
  for (uint64_t id : ids) {
    Peer& p = peers_[id];
    p.held = false;
    write(id, p);
  }
}

void RequestPeers::replaceHeld(const std::string& text) {
  for (auto& [id, p] : peers_)
    if (p.answered && p.held) p.out = text;
}

void RequestPeers::write(uint64_t id, Peer& p) {
  while (!p.out.empty()) {
    const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
    if (n > 0) {
      p.out.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      loop_.modify(p.fd, EPOLLOUT);
      // Does nothing while a timer runs, so one timeout covers the whole remaining answer, and
      // slow progress does not extend it.
      arm(id, p);  // a peer that does not read its answer is not kept
      return;
    }
    break;
  }
  // Reached when all is sent, on a failed send, and at once for an empty answer.
  close(id);
}

void RequestPeers::close(uint64_t id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  if (it->second.timer) loop_.cancelTimer(it->second.timer);
  loop_.remove(it->second.fd);
  ::close(it->second.fd);
  peers_.erase(it);
}

}  // namespace srv
