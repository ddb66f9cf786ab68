#pragma once
// What the server counts for its operators, and the Prometheus text format
// (version 0.0.4) it is served in, on loopback only (--metrics-port).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/EventLoop.h"
#include "server/RequestPeers.h"

namespace srv {

// Writes families of samples in the text format: HELP and TYPE once per
// family, label values escaped.
class MetricsText {
 public:
  void family(std::string_view name, std::string_view type, std::string_view help);
  // `labels` are name/value pairs.
  void sample(std::string_view name, const std::vector<std::pair<std::string, std::string>>& labels, double value);
  void sample(std::string_view name, double value) { sample(name, {}, value); }
  const std::string& text() const { return out_; }

 private:
  std::string out_;
};

// Seconds from reading a request to writing its answer.
class LatencyHistogram {
 public:
  static constexpr std::array<double, 12> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1,    2.5};
  void observe(double seconds);
  void write(MetricsText& out, std::string_view name) const;

 private:
  std::array<uint64_t, kBounds.size()> buckets_{};  // not cumulative
  uint64_t count_ = 0;
  double sum_ = 0;
};

// How a request ended, as the metrics label it.
enum class RequestResult : uint8_t { Ok, Refused, Unreadable, Error };
inline constexpr std::array<std::string_view, 4> kRequestResultNames = {"ok", "refused", "unreadable", "error"};

// The server's counters; gauges are read when the text is made. Counting a
// request costs a hash lookup and no allocation once its ID has been seen.
struct ServerCounters {
  // By request ID of the catalogue; 0 holds every other ID, so peers cannot
  // make new series.
  std::unordered_map<uint32_t, std::array<uint64_t, kRequestResultNames.size()>> requests;
  std::map<std::string, uint64_t> refused;  // connections, by limit
  LatencyHistogram latency;
  uint64_t logins = 0;

  void request(uint32_t id, RequestResult result);
  void refuse(std::string_view limit) { ++refused[std::string(limit)]; }
};

struct ServerGauges {
  int playersOnline = 0;
  int connections = 0;
  int hashQueue = 0;
  uint64_t logLinesHeldBack = 0;
  uint64_t commits = 0;
  uint64_t fsyncs = 0;
};

// The whole page.
std::string RenderMetrics(const ServerCounters& counters, const ServerGauges& gauges);

// A minimal HTTP/1.0 responder on 127.0.0.1: GET /metrics gets the page,
// other paths 404; one request per connection.
class MetricsListener {
 public:
  static constexpr size_t kMaxRequestBytes = 8192;
  static constexpr int kMaxPeers = 16;
  static constexpr int kPeerTimeoutMs = 5000;

  using Page = std::function<std::string()>;

  MetricsListener(EventLoop& loop, Page page)
      : page_(std::move(page)), peers_(loop, {kMaxRequestBytes, kMaxPeers, kPeerTimeoutMs}) {}

  // Port 0 picks a free one; false with a message.
  bool open(uint16_t port, std::string& error);
  uint16_t port() const { return port_; }

  // The whole HTTP answer to a request's head.
  std::string respond(const std::string& head, bool tooLong);

 private:
  Page page_;
  RequestPeers peers_;
  uint16_t port_ = 0;
};

}  // namespace srv
