#include "server/Metrics.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace srv {
namespace {

std::string Number(double v) {
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // The shortest form that reads back as the same double.
  char buf[64];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string EscapeLabel(std::string_view v) {
  std::string out;
  for (char ch : v) {
    if (ch == '\\') out += "\\\\";
    else if (ch == '"') out += "\\\"";
    else if (ch == '\n') out += "\\n";
    else out += ch;
  }
  return out;
}

}  // namespace

void MetricsText::family(std::string_view name, std::string_view type, std::string_view help) {
  out_ += "# HELP " + std::string(name) + " " + std::string(help) + "\n";
  out_ += "# TYPE " + std::string(name) + " " + std::string(type) + "\n";
}

void MetricsText::sample(std::string_view name, const std::vector<std::pair<std::string, std::string>>& labels,
                         double value) {
  out_ += name;
  if (!labels.empty()) {
    out_ += '{';
    for (size_t i = 0; i < labels.size(); ++i)
      out_ += (i ? "," : "") + labels[i].first + "=\"" + EscapeLabel(labels[i].second) + "\"";
    out_ += '}';
  }
  out_ += " " + Number(value) + "\n";
}

void LatencyHistogram::observe(double seconds) {
  for (size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) {
      ++buckets_[i];
      break;
    }
  ++count_;
  sum_ += seconds;
}

void LatencyHistogram::write(MetricsText& out, std::string_view name) const {
  const std::string bucket = std::string(name) + "_bucket";
  uint64_t below = 0;
  for (size_t i = 0; i < kBounds.size(); ++i) {
    below += buckets_[i];
    out.sample(bucket, {{"le", Number(kBounds[i])}}, static_cast<double>(below));
  }
  out.sample(bucket, {{"le", "+Inf"}}, static_cast<double>(count_));
  out.sample(std::string(name) + "_sum", sum_);
  out.sample(std::string(name) + "_count", static_cast<double>(count_));
}

std::string RenderMetrics(const ServerCounters& c, const ServerGauges& g) {
  MetricsText m;
  m.family("lastwords_players_online", "gauge", "Roles in the world.");
  m.sample("lastwords_players_online", g.playersOnline);
  m.family("lastwords_connections", "gauge", "Open game connections.");
  m.sample("lastwords_connections", g.connections);
  m.family("lastwords_requests_total", "counter", "Requests handled, by message and result.");
  for (const auto& [key, n] : c.requests)
    m.sample("lastwords_requests_total", {{"message", key.first}, {"result", key.second}}, static_cast<double>(n));
  m.family("lastwords_answer_latency_seconds", "histogram", "From reading a request to writing its answers.");
  c.latency.write(m, "lastwords_answer_latency_seconds");
  m.family("lastwords_commits_total", "counter", "Transactions committed (one per busy loop turn).");
  m.sample("lastwords_commits_total", static_cast<double>(c.commits));
  m.family("lastwords_fsyncs_total", "counter", "fsync calls SQLite made on the database files.");
  m.sample("lastwords_fsyncs_total", static_cast<double>(g.fsyncs));
  m.family("lastwords_hash_queue_depth", "gauge", "Password hashing jobs queued or running.");
  m.sample("lastwords_hash_queue_depth", g.hashQueue);
  m.family("lastwords_logins_total", "counter", "Successful logins (rate() gives logins per second).");
  m.sample("lastwords_logins_total", static_cast<double>(c.logins));
  m.family("lastwords_log_lines_held_back_total", "counter", "Log lines held back by the per-minute limits.");
  m.sample("lastwords_log_lines_held_back_total", static_cast<double>(g.logLinesHeldBack));
  m.family("lastwords_connections_refused_total", "counter", "Connections refused or closed by a limit.");
  for (const auto& [limit, n] : c.refused)
    m.sample("lastwords_connections_refused_total", {{"limit", limit}}, static_cast<double>(n));
  return m.text();
}

MetricsListener::~MetricsListener() {
  while (!peers_.empty()) close(peers_.begin()->first);
  if (fd_ >= 0) {
    loop_.remove(fd_);
    ::close(fd_);
  }
}

bool MetricsListener::open(uint16_t port, std::string& error) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return error = std::string("metrics socket: ") + std::strerror(errno), false;
  const int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another interface
  if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
    error = "cannot serve metrics on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  loop_.add(fd_, EPOLLIN, [this](uint32_t) { onAccept(); });
  return true;
}

void MetricsListener::onAccept() {
  for (;;) {
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (static_cast<int>(peers_.size()) >= kMaxPeers) {
      ::close(fd);
      continue;
    }
    const uint64_t id = next_++;
    Peer& p = peers_[id];
    p.fd = fd;
    p.timer = loop_.addTimer(std::chrono::milliseconds(kPeerTimeoutMs), [this, id] {
      if (auto it = peers_.find(id); it != peers_.end()) {
        it->second.timer = 0;
        close(id);
      }
    });
    loop_.add(fd, EPOLLIN | EPOLLRDHUP, [this, id](uint32_t ev) { onPeer(id, ev); });
  }
}

void MetricsListener::onPeer(uint64_t id, uint32_t events) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  if (!p.out.empty()) {
    if ((events & (EPOLLERR | EPOLLHUP)) || writeOut(p)) close(id);
    return;
  }
  char buf[2048];
  for (;;) {
    const ssize_t n = ::read(p.fd, buf, sizeof buf);
    if (n > 0) {
      p.in.append(buf, static_cast<size_t>(n));
      if (p.in.find("\r\n\r\n") != std::string::npos || p.in.find("\n\n") != std::string::npos ||
          p.in.size() > kMaxRequestBytes)
        break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    break;  // closed or failed: answer what was read, if it is a request
  }
  respond(p);
  if (writeOut(p)) close(id);
}

void MetricsListener::respond(Peer& p) {
  const std::string line = p.in.substr(0, p.in.find_first_of("\r\n"));
  std::string status = "200 OK", body;
  if (p.in.size() > kMaxRequestBytes) status = "431 Request Header Fields Too Large";
  else if (line.rfind("GET ", 0) != 0) status = "405 Method Not Allowed";
  else if (const std::string target = line.substr(4, line.find(' ', 4) - 4);
           target != "/metrics" && target.rfind("/metrics?", 0) != 0)
    status = "404 Not Found";
  else body = page_();
  const char* type = body.empty() ? "text/plain" : "text/plain; version=0.0.4; charset=utf-8";
  if (body.empty()) body = status + "\n";
  p.out = "HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body;
  loop_.modify(p.fd, EPOLLOUT);
}

bool MetricsListener::writeOut(Peer& p) {
  while (!p.out.empty()) {
    const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
    if (n > 0) {
      p.out.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
  }
  return true;
}

void MetricsListener::close(uint64_t id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  if (it->second.timer) loop_.cancelTimer(it->second.timer);
  loop_.remove(it->second.fd);
  ::close(it->second.fd);
  peers_.erase(it);
}

}  // namespace srv
