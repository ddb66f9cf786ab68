/*
 * Provides two voices behind one interface: a connection to the speech service, when the library
 * is built in, and espeak-ng run as a child process for each line. The child gets its text through
 * a pipe, and speak() returns only when it has exited, which keeps lines from overlapping. stop()
 * may come from another thread, so the child's process id is shared under a mutex.
 */
#include "desktop/Voice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#ifdef LW_HAVE_SPEECHD
#include <libspeechd.h>
#endif

extern char** environ;

namespace desk {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string dirs(path);
  // With "/usr/bin:/bin" the first entry ends at 8, the next starts at 9, and start then becomes
  // 14, past the size of 13. Empty entries are skipped, so the current directory is not searched
  // through them.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      const std::string full = dir + "/" + name;
      if (access(full.c_str(), X_OK) == 0) return full;
    }
    start = end + 1;
  }
  return {};
}

#ifdef LW_HAVE_SPEECHD
namespace {

// The connection is used by the speech thread alone: a call into it may
// wait on the service, so stop() only asks, and settle() cancels there.
class SpeechServiceVoice final : public Voice {
 public:
  // Takes over the connection; the destructor closes it.
  explicit SpeechServiceVoice(SPDConnection* c) : connection_(c) {}
  ~SpeechServiceVoice() override { spd_close(connection_); }
  const char* name() const override { return "speech-dispatcher"; }
  void speak(const std::string& line) override { spd_say(connection_, SPD_MESSAGE, line.c_str()); }
  void stop() override {}
  void settle() override { spd_cancel(connection_); }

 private:
  SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<Voice> openSpeechService() {
  char* error = nullptr;
  SPDConnection* c = spd_open2("lastwords", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  std::free(error);
  if (!c) return nullptr;
  // A service that refuses the language counts as no service, which lets the caller try the next
  // voice.
  if (spd_set_language(c, "zh") != 0) {
    spd_close(c);
    return nullptr;
  }
  return std::make_unique<SpeechServiceVoice>(c);
}
#else
std::unique_ptr<Voice> openSpeechService() { return nullptr; }
#endif

std::unique_ptr<EspeakVoice> EspeakVoice::open() {
  std::string program = findProgram(kProgram);
  if (program.empty()) return nullptr;
  return std::make_unique<EspeakVoice>(std::move(program));
}

namespace {

void writeAll(int fd, const std::string& text) {
  // A program that stopped reading ends the line, not this process: the
  // broken pipe's signal is blocked on this thread and taken back after.
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  size_t done = 0;
  bool broken = false;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // An interrupted write is tried again, and a short one continues from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = errno == EPIPE;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (broken) {
    const timespec now{0, 0};
    // Takes the pending signal without waiting. Otherwise it would be delivered as soon as the old
    // mask is restored.
    sigtimedwait(&pipeSignal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void EspeakVoice::speak(const std::string& line) { (void)renderToWav(line, {}); }

// With an empty `wavFile` the line is played aloud, otherwise it is written to that file. Blocks
// until the program exits, and gives false when it could not be started, failed or was ended by a
// signal such as the one from stop().
bool EspeakVoice::renderToWav(const std::string& line, const std::string& wavFile) {
  std::vector<std::string> args{"-v", kVoice};
  if (!wavFile.empty()) args.insert(args.end(), {"-w", wavFile});
  args.push_back("--stdin");
  // The write end of the child's standard input.
  int in[2];
  // Close-on-exec keeps the child from inheriting the write end, which would stop it from ever
  // seeing the end of its input. The copy made by dup2 stays open.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // These pointers lead into program_ and `args`, so neither may change before the spawn.
  std::vector<char*> argv{program_.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the read end, so writing fails with EPIPE once the child is gone instead
  // of blocking on a full pipe.
  close(in[0]);
  if (spawned != 0) {
    close(in[1]);
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    child_ = pid;
  }
  writeAll(in[1], line + "\n");
  // Closing ends the child's input. It must come before waitpid, or both sides could wait for each
  // other.
  close(in[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(mutex_);
    child_ = -1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void EspeakVoice::stop() {
  std::lock_guard lock(mutex_);
  // With no child the id is -1, and kill() would take that as every process it may signal, hence
  // the check.
  if (child_ > 0) kill(child_, SIGTERM);
}

}  // namespace desk
