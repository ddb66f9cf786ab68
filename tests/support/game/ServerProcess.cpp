/*
 * Runs the server binary as a child process and watches it through its standard output, its log
 * file and its exit status. Start spawns it with a pipe as standard output and learns the port
 * from the first line printed there; Stop, Kill and Alive reap it. m_pid is the state they share:
 * it is positive while a child is still to be reaped and -1 otherwise. The folder outlives a stop,
 * so a later Start finds the same database and appends to the same log.
 */
#include "tests/support/game/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace lwtest {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// fork + exec with stdout to `outFd` (or /dev/null) and stderr appended to `errPath`.
pid_t Spawn(const std::vector<std::string>& args, int outFd, const std::string& errPath) {
  std::vector<char*> argv;
  const std::string bin = ServerBinary();
  argv.push_back(const_cast<char*>(bin.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test process that died
    if (outFd >= 0) dup2(outFd, 1);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (err >= 0) dup2(err, 2);
    execv(argv[0], argv.data());
    // _exit, unlike exit, leaves the stdio buffers and exit handlers copied from the test process
    // alone.
    _exit(127);
  }
  return pid;
}

}  // namespace

std::string ServerBinary() { return std::string(LW_TEST_BINARY_DIR) + "/lastwords-server"; }

ServerProcess::ServerProcess(std::string configText, std::vector<std::string> extraArgs)
    : m_extraArgs(std::move(extraArgs)) {
  char tmpl[] = "/tmp/lw-server-XXXXXX";
  m_dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::ofstream(m_dir + "/server.conf") << kFastHashConfig << kLoopbackLimitsConfig << kNoTutorialConfig << configText;
}

ServerProcess::~ServerProcess() {
  if (m_pid > 0) Stop();
  std::error_code ec;
  // The prefix test keeps the /tmp fallback of a failed mkdtemp from being deleted whole.
  if (m_dir.rfind("/tmp/lw-server-", 0) == 0) std::filesystem::remove_all(m_dir, ec);
}

bool ServerProcess::Start(std::chrono::milliseconds timeout) {
  int pipeFd[2];
  // Close-on-exec drops both pipe ends in the server; the copy dup2 puts on descriptor 1 does not
  // carry the flag and stays open.
  if (pipe2(pipeFd, O_CLOEXEC) != 0) return false;
  std::vector<std::string> args = {"--port", "0", "--db", DbPath(), "--config", m_dir + "/server.conf",
                                   "--assets", LW_TEST_ASSET_DIR};
  // Tests replay by a seed: 1 unless the test gives its own.
  if (m_fixedSeed && std::find(m_extraArgs.begin(), m_extraArgs.end(), "--seed") == m_extraArgs.end())
    args.insert(args.end(), {"--seed", "1"});
  args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
  m_pid = Spawn(args, pipeFd[1], LogPath());
  // With the parent's write end closed, a server that dies before its line gives end of file at
  // once instead of a wait until the deadline.
  close(pipeFd[1]);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool ok = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{pipeFd[0], POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char ch;
    if (read(pipeFd[0], &ch, 1) != 1) break;
    if (ch != '\n') {
      line += ch;
      continue;
    }
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) {
      m_port = static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
      ok = m_port != 0;
    }
    break;
  }
  close(pipeFd[0]);
  if (!ok) Kill();
  return ok;
}

bool ServerProcess::Alive() {
  if (m_pid <= 0) return false;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    // The child is reaped here, so its pid may be reused and must not be signalled again.
    m_pid = -1;
    return false;
  }
  return true;
}

int ServerProcess::Stop() {
  if (m_pid <= 0) return -1;
  kill(m_pid, SIGTERM);
  int status = 0;
  // 200 polls 25 ms apart give the server about 5 seconds to exit before SIGKILL.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(25000);
  }
  Kill();
  return -1;
}

void ServerProcess::Kill() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

std::string ServerProcess::LogText() const { return ReadAll(LogPath()); }

// The log spans restarts, so text from an earlier run matches too.
bool ServerProcess::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (LogText().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Recent commits may still be only in the write-ahead log.
std::string ServerProcess::DbBytes() const { return ReadAll(DbPath()) + ReadAll(DbPath() + "-wal"); }

int RunServerOnce(const std::vector<std::string>& args, std::string* stderrText) {
  char tmpl[] = "/tmp/lw-server-run-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = Spawn(args, devnull, tmpl);
  if (devnull >= 0) close(devnull);
  int status = 0;
  // Waits without a limit, so the arguments must make the server exit by itself.
  waitpid(pid, &status, 0);
  if (stderrText) *stderrText = ReadAll(tmpl);
  unlink(tmpl);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace lwtest
