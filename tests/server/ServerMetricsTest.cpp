// The metrics page as a Prometheus server reads it: fetched over HTTP from
// the running server and parsed strictly by the text format's rules.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "server/Metrics.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// Series ("name{a="x",b="y"}", labels in their order) to value; an error
// names the first line that breaks the format.
struct Parsed {
  // Keys are the text before the value exactly as the page writes it, so a lookup must spell the
  // labels in the page's order and with its escapes.
  std::map<std::string, double> series;
  std::map<std::string, std::string> types;
  // Empty means the page passed every check.
  std::string error;
};

// The family a sample belongs to: a histogram's _bucket, _sum and _count are its own.
std::string FamilyOf(const std::string& name, const std::map<std::string, std::string>& types) {
  // The suffix is cut only when the base was declared a histogram: x_count under a counter x stays
  // its own family and needs its own TYPE. The size test keeps the subtraction from wrapping and
  // the base from being empty.
  for (const char* suffix : {"_bucket", "_sum", "_count"}) {
    const std::string s = suffix;
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
      const std::string base = name.substr(0, name.size() - s.size());
      if (auto it = types.find(base); it != types.end() && it->second == "histogram") return base;
    }
  }
  return name;
}

// Works in two passes: line by line for syntax and order, then over each histogram as a whole,
// since its buckets can only be compared once all samples are in.
Parsed Parse(const std::string& text) {
  Parsed p;
  static const std::regex kName("[a-zA-Z_:][a-zA-Z0-9_:]*");
  // Inside the quotes a backslash must start one of three escapes: a doubled backslash, an escaped
  // quote or \n. A bare one ends the match and the label is reported as bad.
  static const std::regex kLabel("([a-zA-Z_][a-zA-Z0-9_]*)=\"((?:[^\"\\\\\\n]|\\\\[\\\\\"n])*)\"");
  // sampled holds family names, not sample names, so a histogram's TYPE line after its _bucket
  // lines is caught as well.
  std::set<std::string> sampled, helped;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Keeps the first reason only. The rest of the current line is still processed; the loop
  // condition stops before the next one.
  auto fail = [&](const std::string& why) {
    if (p.error.empty()) p.error = "line " + std::to_string(number) + ": " + why + ": " + line;
  };
  // Checked on the raw text because getline returns a last line the same way with or without its
  // line feed. An empty page fails here too.
  if (text.empty() || text.back() != '\n') p.error = "the page does not end with a line feed";
  while (std::getline(in, line) && p.error.empty()) {
    ++number;
    if (line.empty()) continue;
    if (line[0] == '#') {
      std::istringstream w(line.substr(1));
      std::string kind, name, rest;
      w >> kind >> name;
      std::getline(w, rest);
      if (kind == "TYPE") {
        // rest still has the space after the name: " counter" becomes "counter". Further spaces
        // stay in and make the type unknown.
        const std::string type = rest.empty() ? "" : rest.substr(1);
        if (!std::regex_match(name, kName)) fail("bad name");
        else if (!std::set<std::string>{"counter", "gauge", "histogram", "summary", "untyped"}.count(type)) fail("bad type");
        else if (p.types.count(name)) fail("second TYPE");
        else if (sampled.count(name)) fail("TYPE after samples");
        p.types[name] = type;
      } else if (kind == "HELP") {
        if (!std::regex_match(name, kName) || !helped.insert(name).second) fail("bad or second HELP");
      }
      continue;
    }
    const size_t nameEnd = line.find_first_of("{ ");
    const std::string name = line.substr(0, nameEnd);
    if (!std::regex_match(name, kName)) fail("bad sample name");
    // Without a brace or space nameEnd is npos, and npos + 1 wraps to 0: value is then the whole
    // line instead of substr throwing.
    std::string labels, value = line.substr(nameEnd + 1);
    if (nameEnd != std::string::npos && line[nameEnd] == '{') {
      const size_t close = line.find("} ", nameEnd);
      if (close == std::string::npos) {
        fail("labels not closed");
        break;
      }
      labels = line.substr(nameEnd + 1, close - nameEnd - 1);
      value = line.substr(close + 2);
      std::string rest = labels;
      std::smatch m;
      while (!rest.empty()) {
        // The match has to start at position 0, otherwise the search would skip over junk to a
        // later label. a="x",b="y" shrinks to ,b="y", then b="y", then nothing; a trailing comma
        // is accepted.
        if (!std::regex_search(rest, m, kLabel) || m.position(0) != 0) {
          fail("bad label");
          break;
        }
        rest = rest.substr(static_cast<size_t>(m.length(0)));
        if (!rest.empty() && rest[0] == ',') rest = rest.substr(1);
      }
    }
    const std::string family = FamilyOf(name, p.types);
    if (!p.types.count(family)) fail("sample before its TYPE");
    sampled.insert(family);
    char* end = nullptr;
    const double v = value == "+Inf" ? INFINITY : value == "-Inf" ? -INFINITY : std::strtod(value.c_str(), &end);
    // end stays null for the two infinities, so they are ruled out before it is read. An empty
    // value needs its own test, as strtod leaves *end at the terminator. A timestamp after the
    // number counts as bad.
    if (value != "+Inf" && value != "-Inf" && (value.empty() || *end != '\0')) fail("bad value");
    const std::string key = labels.empty() ? name : name + "{" + labels + "}";
    if (p.series.count(key)) fail("series twice");
    p.series[key] = v;
  }
  // Histograms: buckets rise and the +Inf bucket is the count.
  for (const auto& [family, type] : p.types) {
    if (type != "histogram") continue;
    // Buckets are cumulative, so none may be below the one before it.
    double last = 0;
    for (const double le : srv::LatencyHistogram::kBounds) {
      std::ostringstream key;
      // The bound is printed with the stream's default format and must match the page's spelling:
      // 0.5 looks for le="0.5". Only histograms without further labels are found this way.
      key << family << "_bucket{le=\"" << le << "\"}";
      const auto it = p.series.find(key.str());
      if (it == p.series.end() || it->second < last) p.error = "bucket missing or falling: " + key.str();
      else last = it->second;
    }
    const auto inf = p.series.find(family + "_bucket{le=\"+Inf\"}");
    const auto count = p.series.find(family + "_count");
    if (inf == p.series.end() || count == p.series.end() || inf->second != count->second || inf->second < last)
      p.error = family + ": +Inf bucket and count differ";
  }
  return p;
}

// The HTTP answer to a GET of `path` on 127.0.0.1:port; empty when it fails.
std::string Get(uint16_t port, const std::string& path, const char* to = "127.0.0.1") {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, to, &a.sin_addr);
  std::string out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    // MSG_NOSIGNAL turns a peer that has already closed into an error return; SIGPIPE would end
    // the whole test program.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buf[4096];
      // Reads until the server closes the connection; the result holds status line, headers and
      // body.
      while (true) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
      }
    }
  }
  close(fd);
  return out;
}

class MetricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Limits small enough for a test to exceed with a few connections. Port 0 lets the system pick
    // a free port, which is then read from the log.
    server_ = std::make_unique<ServerProcess>("max_connections = 3\nanonymous_log_lines_per_min = 1\n",
                                              std::vector<std::string>{"--metrics-port", "0"});
    ASSERT_TRUE(server_->Start()) << server_->LogText();
    ASSERT_TRUE(server_->WaitForLog("metrics on 127.0.0.1:"));
    const std::string log = server_->LogText();
    // 21 is the length of the searched text, and stoi stops at the first character that is no
    // digit. The wait above guarantees the text is there.
    port_ = static_cast<uint16_t>(std::stoi(log.substr(log.find("metrics on 127.0.0.1:") + 21)));
  }
  Parsed Page() {
    const std::string http = Get(port_, "/metrics");
    EXPECT_EQ(http.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << http;
    EXPECT_NE(http.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    const size_t body = http.find("\r\n\r\n");
    // A missing blank line gives Parse an empty page, which it reports as an error.
    Parsed p = Parse(body == std::string::npos ? "" : http.substr(body + 4));
    EXPECT_EQ(p.error, "");
    return p;
  }
  std::unique_ptr<ServerProcess> server_;
  // The metrics page's port; the game port is server_->Port().
  uint16_t port_ = 0;
};

TEST_F(MetricsTest, PageParsesAndCountsWhatHappened) {
  GameClient player;
  ASSERT_TRUE(player.Connect(server_->Port()));
  ASSERT_GT(player.Play("alice", "secret1", "Alice"), 0);
  {
    GameClient early;  // refused before login, then an ID nobody knows
    ASSERT_TRUE(early.Connect(server_->Port()));
    early.Chat("hi");
    // Waiting for the refusal makes sure the server has handled the chat before the page is read.
    ASSERT_TRUE(early.Until(MSG_STOC_Chat_Error));
    srv::BodyWriter unknown(123456);
    early.Send(unknown);
    // Beyond max_connections (3 open: the player, this one, and one more).
    GameClient third, fourth;
    ASSERT_TRUE(third.Connect(server_->Port()));
    ASSERT_TRUE(fourth.Connect(server_->Port()));
    EXPECT_TRUE(fourth.ServerClosed());
  }
  for (int i = 0; i < 3; ++i) {  // closes of anonymous connections, past their log limit
    GameClient c;
    c.Connect(server_->Port());
  }
  // The unknown ID and the closes have no answer to wait for, so the server gets time to handle
  // them.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const Parsed p = Page();
  const auto& s = p.series;
  // -1 stands for an absent series, so a check for 0 still tells "zero" from "not on the page".
  auto at = [&](const std::string& key) { return s.count(key) ? s.at(key) : -1.0; };
  EXPECT_EQ(p.types.at("lastwords_requests_total"), "counter");
  EXPECT_EQ(p.types.at("lastwords_answer_latency_seconds"), "histogram");
  EXPECT_EQ(at("lastwords_players_online"), 1);
  EXPECT_EQ(at("lastwords_requests_total{message=\"Player_Info\",result=\"ok\"}"), 1);
  EXPECT_EQ(at("lastwords_requests_total{message=\"UserLogOn\",result=\"ok\"}"), 1);
  EXPECT_EQ(at("lastwords_requests_total{message=\"Chat\",result=\"refused\"}"), 1);
  EXPECT_EQ(at("lastwords_requests_total{message=\"unknown\",result=\"refused\"}"), 1);
  EXPECT_EQ(at("lastwords_logins_total"), 1);
  EXPECT_GE(at("lastwords_answer_latency_seconds_count"), 5);
  EXPECT_GT(at("lastwords_commits_total"), 0);
  EXPECT_GT(at("lastwords_fsyncs_total"), 0);
  EXPECT_EQ(at("lastwords_hash_queue_depth"), 0);
  EXPECT_GE(at("lastwords_connections_refused_total{limit=\"max_connections\"}"), 1);
  EXPECT_GT(at("lastwords_log_lines_held_back_total"), 0);

  player.Chat("one line");
  // The answer shows the chat was handled before the page is fetched. The earlier refused chat has
  // its own series, so this one is at 1.
  ASSERT_TRUE(player.Until(MSG_STOC_Player_Gold));
  EXPECT_EQ(Page().series.at("lastwords_requests_total{message=\"Chat\",result=\"ok\"}"), 1);
}

TEST_F(MetricsTest, OnlyMetricsOnLoopbackOne) {
  EXPECT_EQ(Get(port_, "/").rfind("HTTP/1.0 404", 0), 0u);
  // Get sends the path as given, so the dots reach the server unresolved.
  EXPECT_EQ(Get(port_, "/metrics/../x").rfind("HTTP/1.0 404", 0), 0u);
  EXPECT_EQ(Get(port_, "/metrics", "127.0.0.2"), "");  // bound to 127.0.0.1 alone, not every address
  EXPECT_EQ(Parse(Get(port_, "/metrics").substr(Get(port_, "/metrics").find("\r\n\r\n") + 4)).error, "");
}

TEST(MetricsText, LabelValuesAreEscaped) {
  srv::MetricsText m;
  m.family("x_total", "counter", "A test.");
  // The value is q"b\s, a line feed and l. Each special character must come out as two, or the
  // sample would break at the quote or spill onto a second line.
  m.sample("x_total", {{"a", "q\"b\\s\nl"}}, 2);
  EXPECT_EQ(m.text(), "# HELP x_total A test.\n# TYPE x_total counter\nx_total{a=\"q\\\"b\\\\s\\nl\"} 2\n");
  EXPECT_EQ(Parse(m.text()).error, "");
}

}  // namespace
}  // namespace lwtest
