#pragma once
// Runs the built game client as a child process,
//   lastwords --headless --script - --assets DIR --data-dir DIR --device-id ID
// and drives it one automation command at a time: each command is written
// to its standard input and its answer read back up to the closing `ok` or
// `error: ...` line, so a test can look at the screen and react.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace lwtest {

struct ScriptReply {
  std::string command;
  bool ok = false;
  std::string error;               // the reason after "error: ", or why no answer came
  std::vector<std::string> lines;  // output lines before the closing line
  // True when one output line equals `line`.
  bool HasLine(std::string_view line) const;
  // True when one output line contains `part`.
  bool HasPart(std::string_view part) const;
  std::string Joined() const;  // the lines, one a line, for failure messages
};

class ScriptedClient {
 public:
  struct Options {
    std::string assetsDir;
    std::string dataDir;
    std::string deviceId = "integration-device";
    std::vector<std::string> extraArgs;
  };
  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

  explicit ScriptedClient(Options options);
  // Ends a client still running: `quit`, then SIGKILL if it lingers.
  ~ScriptedClient();
  ScriptedClient(const ScriptedClient&) = delete;
  ScriptedClient& operator=(const ScriptedClient&) = delete;

  // Starts the program. The child never sees a session bus, so it never
  // reaches a real keyring: the credential store is the "none answers" one.
  bool Start();
  // Sends one command (no line break in it) and waits for its answer. When
  // none comes within `timeout` of real time the child is killed and the
  // reply is not ok.
  ScriptReply Run(std::string_view command, std::chrono::milliseconds timeout = kDefaultTimeout);
  // `expect-text TEXT SECONDS`; the real-time limit is the game time plus a margin.
  ScriptReply Expect(std::string_view text, double seconds = 5);
  // The lines of `texts`.
  std::vector<std::string> Texts();

  // Sends `quit` and waits for the exit; the exit status, -1 on a signal or timeout.
  int Quit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits for the program to exit by itself; its status as for Quit.
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool Alive();
  // Everything the program wrote to its standard error (its log).
  std::string LogText() const;
  const Options& Opts() const { return m_Options; }

 private:
  bool ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline);
  void KillNow();
  void CloseInput();

  Options m_Options;
  std::string m_strLogPath;
  pid_t m_nPid = -1;
  int m_nIn = -1;   // the child's standard input
  int m_nOut = -1;  // the child's standard output
  std::string m_strPending;
  int m_nExitStatus = -1;
};

std::string ClientBinary();

}  // namespace lwtest
