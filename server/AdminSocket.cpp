#include "server/AdminSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace srv {
namespace {

bool MakeAddress(const std::string& path, sockaddr_un& addr, std::string& error) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = "admin socket path too long (at most " + std::to_string(sizeof addr.sun_path - 1) + " bytes): " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// True when a server answers on the socket at `addr`.
bool Answers(const sockaddr_un& addr) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

AdminSocket::~AdminSocket() {
  while (!peers_.empty()) close(peers_.begin()->first);
  if (fd_ >= 0) {
    loop_.remove(fd_);
    ::close(fd_);
    unlink(path_.c_str());
  }
}

bool AdminSocket::open(const std::string& path, std::string& error) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr, error)) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "admin socket path exists and is not a socket: " + path;
      return false;
    }
    if (Answers(addr)) {
      error = "another server answers on the admin socket " + path + " (same database?)";
      return false;
    }
    unlink(path.c_str());  // left by a server that crashed
  }
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error = std::string("admin socket: ") + std::strerror(errno);
    return false;
  }
  // Created without group or other rights, so no other user can connect.
  const mode_t old = umask(0177);
  const bool bound = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  umask(old);
  if (!bound || chmod(path.c_str(), 0600) != 0 || ::listen(fd_, 16) != 0) {
    error = "cannot open admin socket " + path + ": " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  path_ = path;
  loop_.add(fd_, EPOLLIN, [this](uint32_t) { onAccept(); });
  return true;
}

void AdminSocket::onAccept() {
  for (;;) {
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // The file mode keeps others out; the peer's user is checked as well.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid() ||
        static_cast<int>(peers_.size()) >= kMaxPeers) {
      eng::Log("admin: connection refused (uid %u, %zu open)", static_cast<unsigned>(cred.uid), peers_.size());
      ::close(fd);
      continue;
    }
    const uint64_t id = next_++;
    Peer& p = peers_[id];
    p.fd = fd;
    p.timer = loop_.addTimer(std::chrono::milliseconds(kPeerTimeoutMs), [this, id] {
      if (auto it = peers_.find(id); it != peers_.end()) {
        it->second.timer = 0;
        eng::Log("admin: request %llu timed out", static_cast<unsigned long long>(id));
        close(id);
      }
    });
    loop_.add(fd, EPOLLIN | EPOLLRDHUP, [this, id](uint32_t ev) { onPeer(id, ev); });
  }
}

void AdminSocket::onPeer(uint64_t id, uint32_t events) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  if (p.answered) {
    if (events & (EPOLLERR | EPOLLHUP)) return close(id);
    if (p.ready) writeOut(id, p);
    return;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(p.fd, buf, sizeof buf);
    if (n > 0) {
      if (p.in.size() + static_cast<size_t>(n) > kMaxRequestBytes) {
        loop_.modify(p.fd, 0);
        answer(id, false, "request longer than " + std::to_string(kMaxRequestBytes) + " bytes");
        return;
      }
      p.in.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return parse(id, p);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) close(id);
    return;
  }
}

void AdminSocket::parse(uint64_t id, Peer& p) {
  loop_.modify(p.fd, 0);  // nothing more to read; written at flush()
  std::vector<std::string> args;
  if (!p.in.empty() && p.in.back() != '\0') return answer(id, false, "request not ended by a NUL byte");
  size_t start = 0;
  while (start < p.in.size()) {
    const size_t end = p.in.find('\0', start);
    args.push_back(p.in.substr(start, end - start));
    start = end + 1;
  }
  if (args.empty()) return answer(id, false, "empty request");
  handler_(id, args);
}

void AdminSocket::answer(uint64_t request, bool ok, const std::string& text) {
  auto it = peers_.find(request);
  if (it == peers_.end() || it->second.answered) return;
  Peer& p = it->second;
  p.answered = true;
  p.out = ok ? "ok\n" + text : "error: " + text + "\n";
}

void AdminSocket::failPending(const std::string& error) {
  for (auto& [id, p] : peers_)
    if (p.answered && !p.ready) p.out = "error: " + error + "\n";
}

void AdminSocket::flush() {
  std::vector<uint64_t> ids;
  for (auto& [id, p] : peers_)
    if (p.answered && !p.ready) ids.push_back(id);
  for (uint64_t id : ids) {
    Peer& p = peers_[id];
    p.ready = true;
    writeOut(id, p);
  }
}

void AdminSocket::writeOut(uint64_t id, Peer& p) {
  while (!p.out.empty()) {
    const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
    if (n > 0) {
      p.out.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      loop_.modify(p.fd, EPOLLOUT);
      return;
    }
    break;
  }
  close(id);
}

void AdminSocket::close(uint64_t id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  if (it->second.timer) loop_.cancelTimer(it->second.timer);
  loop_.remove(it->second.fd);
  ::close(it->second.fd);
  peers_.erase(it);
}

bool AdminRequest(const std::string& path, const std::vector<std::string>& args, std::string& text) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr, text)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    text = "cannot reach the server at " + path + ": " + std::strerror(errno) + " (is it running on this database?)";
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::string request;
  for (const std::string& a : args) request += a + '\0';
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) sent += static_cast<size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  std::string answer;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) answer.append(buf, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  ::close(fd);
  if (answer.rfind("ok\n", 0) == 0) {
    text = answer.substr(3);
    return true;
  }
  if (answer.rfind("error: ", 0) == 0) {
    text = answer.substr(7);
    if (!text.empty() && text.back() == '\n') text.pop_back();
  } else {
    text = "the server closed the admin connection without an answer";
  }
  return false;
}

}  // namespace srv
