/*
 * Runs the client as a child with one pipe on its standard input and one on its standard output,
 * and cuts the byte stream coming back into one reply per command. Start makes the pipes and the
 * child; Run writes a line, then takes lines from ReadLine until a closing line, the deadline or
 * the end of output. Bytes read beyond a line wait in m_strPending for the next call. A positive
 * m_nPid means a child not yet reaped: WaitExit, Alive and KillNow set it to -1 when they collect
 * it and keep the result in m_nExitStatus.
 */
#include "tests/support/game/ScriptedClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace lwtest {
namespace {

using Clock = std::chrono::steady_clock;

// The parent's environment without a session bus address.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    // rfind from position 0 is a prefix test; the '=' in it keeps variables whose names merely
    // begin the same way.
    if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) continue;
    env.push_back(entry);
  }
  return env;
}

// The pointers refer into `texts`, which must stay alive and unchanged while they are used; the
// closing null ends the list for execve.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string ClientBinary() { return std::string(LW_TEST_BINARY_DIR) + "/lastwords"; }

bool ScriptReply::HasLine(std::string_view line) const {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

bool ScriptReply::HasPart(std::string_view part) const {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

std::string ScriptReply::Joined() const {
  std::string out = "> " + command + "\n";
  for (const auto& l : lines) out += l + "\n";
  if (!ok) out += "error: " + error + "\n";
  return out;
}

ScriptedClient::ScriptedClient(Options options) : m_Options(std::move(options)) {
  m_strLogPath = m_Options.dataDir + "/client.log";
}

ScriptedClient::~ScriptedClient() {
  // When its wait times out, Quit has already killed and reaped the child, and KillNow then
  // returns at once.
  if (m_nPid > 0 && Quit(std::chrono::seconds(3)) < 0) KillNow();
  CloseInput();
  if (m_nOut >= 0) close(m_nOut);
}

bool ScriptedClient::Start() {
  if (m_nPid > 0) return false;
  // A write to a client that has just died must fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  // Close-on-exec keeps the parent's pipe ends out of the new program; the dup2 copies on 0 and 1
  // lack the flag and survive.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  std::vector<std::string> args = {ClientBinary(), "--headless", "--script", "-",
                                   "--assets", m_Options.assetsDir, "--data-dir", m_Options.dataDir,
                                   "--device-id", m_Options.deviceId};
  args.insert(args.end(), m_Options.extraArgs.begin(), m_Options.extraArgs.end());
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test process that died
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int err = open(m_strLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (err >= 0) dup2(err, 2);
    // Returns only on failure. _exit then skips the exit handlers and stdio buffers copied from
    // the parent; Start has no word of it, so the failure shows as exit status 127.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // With out[1] still open here, read would never report the end of output after the child exits.
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return false;
  }
  m_nPid = pid;
  m_nIn = in[1];
  m_nOut = out[0];
  m_strPending.clear();
  return true;
}

bool ScriptedClient::ReadLine(std::string& line, Clock::time_point deadline) {
  for (;;) {
    // A line already buffered is handed out even after the deadline; one read may bring several
    // lines or half of one.
    if (const auto nl = m_strPending.find('\n'); nl != std::string::npos) {
      line = m_strPending.substr(0, nl);
      m_strPending.erase(0, nl + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || m_nOut < 0) return false;
    pollfd p{m_nOut, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(m_nOut, buf, sizeof buf);
    if (n <= 0) return false;  // the program closed its output: it ended
    m_strPending.append(buf, static_cast<size_t>(n));
  }
}

ScriptReply ScriptedClient::Run(std::string_view command, std::chrono::milliseconds timeout) {
  ScriptReply reply;
  reply.command = command;
  // A break inside would make two commands, and the second answer would be taken for the next
  // Run's.
  if (command.find('\n') != std::string_view::npos) {
    reply.error = "a command is one line";
    return reply;
  }
  if (m_nPid <= 0 || m_nIn < 0) {
    reply.error = "the client is not running";
    return reply;
  }
  const std::string text = std::string(command) + "\n";
  size_t off = 0;
  while (off < text.size()) {
    const ssize_t n = write(m_nIn, text.data() + off, text.size() - off);
    if (n <= 0) {
      reply.error = "the client no longer reads commands";
      return reply;
    }
    off += static_cast<size_t>(n);
  }
  const auto deadline = Clock::now() + timeout;
  std::string line;
  while (ReadLine(line, deadline)) {
    if (line == "ok") {
      reply.ok = true;
      return reply;
    }
    if (line.rfind("error: ", 0) == 0) {
      reply.error = line.substr(7);
      return reply;
    }
    reply.lines.push_back(line);
  }
  if (Clock::now() >= deadline) {
    reply.error = "no answer to \"" + std::string(command) + "\" in time";
    // A late answer would otherwise be read as the reply to the next command.
    KillNow();
  } else {
    reply.error = "the client ended without an answer to \"" + std::string(command) + "\"";
  }
  return reply;
}

ScriptReply ScriptedClient::Expect(std::string_view text, double seconds) {
  char limit[32];
  std::snprintf(limit, sizeof limit, " %g", seconds);
  // The margin lets the client report its own failure first: 0.5 seconds sends " 0.5" and waits
  // 500 ms + 5 s = 5.5 s.
  const auto realTime = std::chrono::milliseconds(static_cast<long long>(seconds * 1000)) + std::chrono::seconds(5);
  return Run("expect-text " + std::string(text) + limit, realTime);
}

std::vector<std::string> ScriptedClient::Texts() { return Run("texts").lines; }

int ScriptedClient::Quit(std::chrono::milliseconds timeout) {
  if (m_nPid <= 0) return m_nExitStatus;
  const std::string quit = "quit\n";
  if (m_nIn >= 0 && write(m_nIn, quit.data(), quit.size()) < 0) {
    // Already gone; WaitExit collects it.
  }
  CloseInput();
  return WaitExit(timeout);
}

int ScriptedClient::WaitExit(std::chrono::milliseconds timeout) {
  if (m_nPid <= 0) return m_nExitStatus;
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
      // Forgotten at once, since the system may give a reaped pid to another process that a later
      // kill would hit.
      m_nPid = -1;
      m_nExitStatus = StatusOf(status);
      return m_nExitStatus;
    }
    usleep(10000);
  }
  KillNow();
  return -1;
}

// Reaps a child that has ended, so a later Quit or WaitExit returns the status stored here.
bool ScriptedClient::Alive() {
  if (m_nPid <= 0) return false;
  int status = 0;
  if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
    m_nPid = -1;
    m_nExitStatus = StatusOf(status);
    return false;
  }
  return true;
}

void ScriptedClient::KillNow() {
  if (m_nPid <= 0) return;
  kill(m_nPid, SIGKILL);
  waitpid(m_nPid, nullptr, 0);
  m_nPid = -1;
  m_nExitStatus = -1;
  CloseInput();
}

void ScriptedClient::CloseInput() {
  if (m_nIn >= 0) close(m_nIn);
  m_nIn = -1;
}

std::string ScriptedClient::LogText() const {
  std::ifstream f(m_strLogPath, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace lwtest
