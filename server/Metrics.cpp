/*
 * Turns the server's counters and gauges into a Prometheus text page and answers HTTP requests for
 * it on loopback. During play only numbers are updated in ServerCounters; text is made when a page
 * is asked for, by RenderMetrics appending to one MetricsText. MetricsListener::open binds the
 * port and hands the socket to RequestPeers, which passes each finished request to respond(). That
 * calls the page callback only for a valid GET of /metrics, so refused requests cost no rendering.
 */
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

#include "net/MsgCatalogue.h"

namespace srv {
namespace {

// Tries growing precision until the text parses back to v: 0.0025 gives "0.003" at one digit,
// which differs, then "0.0025" at two, which is kept. Seventeen digits are enough for any finite
// double, so the loop's last try is exact.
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

// Works character by character in one pass, so a backslash added for a quote is not itself escaped
// again. A raw quote or newline would end the label value or the sample line early.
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

// The format wants cumulative buckets, so the running sum is built here and not in observe().
// After 0.0004, 0.003 and 4 seconds, le="0.0005" reads 1, le="0.005" and le="2.5" read 2, and
// le="+Inf" reads 3, equal to _count.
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

void ServerCounters::request(uint32_t id, RequestResult result) {
  auto it = requests.find(id);
  if (it == requests.end()) {
    const SMsgInfo* info = FindMsgInfo(id);
    // Only a client-to-server ID of the catalogue gets an entry of its own; others share entry 0,
    // which keeps the map bounded by the catalogue. try_emplace leaves the counts of an existing
    // entry 0 alone.
    it = requests.try_emplace(info && info->m_Dir == EMsgDir::CTOS ? id : 0).first;
  }
  // The enum value is the array index, so RequestResult and kRequestResultNames must stay in the
  // same order.
  ++it->second[static_cast<size_t>(result)];
}

std::string RenderMetrics(const ServerCounters& c, const ServerGauges& g) {
  MetricsText m;
  m.family("lastwords_players_online", "gauge", "Roles in the world.");
  m.sample("lastwords_players_online", g.playersOnline);
  m.family("lastwords_connections", "gauge", "Open game connections.");
  m.sample("lastwords_connections", g.connections);
  m.family("lastwords_requests_total", "counter", "Requests handled, by message and result.");
  // The keys and pointers refer to data owned elsewhere, and the pointers stay valid because
  // c.requests does not change while the page is made. The hash map alone would give no dependable
  // order.
  std::map<std::string_view, const std::array<uint64_t, kRequestResultNames.size()>*> byName;  // in a fixed order
  for (const auto& [id, counts] : c.requests) {
    const SMsgInfo* info = id ? FindMsgInfo(id) : nullptr;
    byName[info ? info->m_strName : "unknown"] = &counts;
  }
  // Results with a zero count are left out, so a series first appears with its first event.
  for (const auto& [name, counts] : byName)
    for (size_t r = 0; r < counts->size(); ++r)
      if ((*counts)[r] > 0)
        m.sample("lastwords_requests_total", {{"message", std::string(name)}, {"result", std::string(kRequestResultNames[r])}},
                 static_cast<double>((*counts)[r]));
  m.family("lastwords_answer_latency_seconds", "histogram", "From reading a request to writing its answers.");
  c.latency.write(m, "lastwords_answer_latency_seconds");
  m.family("lastwords_commits_total", "counter", "Transactions committed (one per busy loop turn).");
  m.sample("lastwords_commits_total", static_cast<double>(g.commits));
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

// On failure the socket is closed again and port_ keeps its value; port() tells the bound port
// only after this has returned true.
bool MetricsListener::open(uint16_t port, std::string& error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return error = std::string("metrics socket: ") + std::strerror(errno), false;
  const int one = 1;
  // Lets a restarted server bind again while connections of the previous run still linger in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another interface
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    // The message is built before close(), which could overwrite errno.
    error = "cannot serve metrics on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // With port 0 the kernel picks the port, so the real number is read back from the socket.
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // The request's head ends with an empty line; a peer that hangs up sooner is answered too.
  const auto complete = [](const std::string& in, bool closed) {
    return closed || in.find("\r\n\r\n") != std::string::npos || in.find("\n\n") != std::string::npos;
  };
  // The handler captures this, so the listener must stay at the same address for as long as peers_
  // can call it.
  peers_.serve(
      fd, [](int) { return true; }, complete,
      [this](uint64_t id, const std::string& in, bool tooLong) { peers_.answer(id, respond(in, tooLong), false); });
  return true;
}

std::string MetricsListener::respond(const std::string& head, bool tooLong) {
  const std::string line = head.substr(0, head.find_first_of("\r\n"));
  std::string status = "200 OK", body;
  // The length check comes first because a head that is too long is refused whatever it says. The
  // target runs from offset 4 to the next space: "GET /metrics?x=1 HTTP/1.1" gives "/metrics?x=1",
  // which is accepted, while "/metricsx" gets 404. Without a second space the rest of the line is
  // the target.
  if (tooLong) status = "431 Request Header Fields Too Large";
  else if (line.rfind("GET ", 0) != 0) status = "405 Method Not Allowed";
  else if (const std::string target = line.substr(4, line.find(' ', 4) - 4);
           target != "/metrics" && target.rfind("/metrics?", 0) != 0)
    status = "404 Not Found";
  else body = page_();
  const char* type = body.empty() ? "text/plain" : "text/plain; version=0.0.4; charset=utf-8";
  // An empty body takes the status text as its content, and this must happen before Content-Length
  // is computed below.
  if (body.empty()) body = status + "\n";
  return "HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace srv
