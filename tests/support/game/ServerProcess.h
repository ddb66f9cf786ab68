#pragma once
// Runs the built lastwords-server as a child process on an ephemeral port,
// with its own temporary folder (database, config, log), for tests that talk
// to the real server.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace lwtest {

// Fast password hashing within libsodium's minimums, for tests and benchmarks.
inline constexpr const char* kFastHashConfig = "pwhash_opslimit = 1\npwhash_memlimit = 8192\n";
// Every test client comes from 127.0.0.1: the per-address limits are lifted
// (tests of those limits set their own, or connect from other loopback addresses),
// and so is the work budget, since test clients flood on purpose (its own test
// sets it).
inline constexpr const char* kLoopbackLimitsConfig =
    "max_connections_per_address = 100000\nnew_accounts_per_address_per_hour = 1000000\n"
    "pwhash_queue_per_address = 100000\nlogin_delay_after_fails = 1000000\n"
    "unusable_requests_per_min = 1000000\nlog_lines_per_min = 1000000\n"
    "anonymous_log_lines_per_min = 1000000\naddress_request_work_ms_per_s = 1000000\n"
    "request_work_ms_per_s = 1000000\n";
// New roles skip the tutorial unless a test's own config starts it.
inline constexpr const char* kNoTutorialConfig = "start_help_step = 0\n";

class ServerProcess {
 public:
  // `configText` is written to the config file (kFastHashConfig,
  // kLoopbackLimitsConfig and kNoTutorialConfig are prepended).
  explicit ServerProcess(std::string configText = "", std::vector<std::string> extraArgs = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server (again, on the same database after a stop or kill) and
  // waits for its "listening on" line.
  bool Start(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  uint16_t Port() const { return m_port; }
  pid_t Pid() const { return m_pid; }
  // True while the child process is alive (it has not exited or crashed).
  bool Alive();
  // SIGTERM and wait; returns the exit status (-1 when it had to be killed).
  int Stop();
  // SIGKILL, as a crash.
  void Kill();
  // The next starts give no --seed: the server draws its own, as in play.
  void UseDrawnSeed() { m_fixedSeed = false; }

  const std::string& Dir() const { return m_dir; }
  std::string DbPath() const { return m_dir + "/server.db"; }
  std::string LogPath() const { return m_dir + "/server.log"; }
  std::string LogText() const;
  // Waits until the log holds `text`: the server may log just after the
  // event a test saw.
  bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // Every byte of the database files (main file and write-ahead log).
  std::string DbBytes() const;

 private:
  std::string m_dir;
  std::vector<std::string> m_extraArgs;
  pid_t m_pid = -1;
  uint16_t m_port = 0;
  bool m_fixedSeed = true;  // --seed 1 unless the test gives its own
};

// Runs the server binary with `args` and returns its exit status and stderr.
int RunServerOnce(const std::vector<std::string>& args, std::string* stderrText);

std::string ServerBinary();

}  // namespace lwtest
