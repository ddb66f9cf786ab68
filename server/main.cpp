// lastwords-server: the reference game server.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "engine/Log.h"
#include "server/Crypto.h"
#include "server/GameServer.h"
#include "server/Options.h"
#include "server/SyncCounter.h"

namespace {

// `lastwords-server admin --db FILE COMMAND ...`: 0 done, 1 refused or the
// server not reached, 2 a bad command line.
int RunAdmin(const std::vector<std::string>& args) {
  std::string dbPath, error;
  std::vector<std::string> command;
  char cwd[4096] = {};
  if (!getcwd(cwd, sizeof cwd) || !srv::ParseAdminArgs(args, cwd, dbPath, command, error)) {
    std::fprintf(stderr, "lastwords-server: %s\n%s\n", error.c_str(), srv::kUsage);
    return 2;
  }
  std::string text;
  const bool ok = srv::AdminRequest(srv::AdminSocket::PathFor(dbPath), command, text);
  std::fputs(ok ? text.c_str() : ("lastwords-server admin: " + text + "\n").c_str(), ok ? stdout : stderr);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "admin") return RunAdmin({args.begin() + 1, args.end()});
  if (srv::WantsHelp(args)) {
    std::printf("%s\n%s", srv::kUsage, srv::kHelp);
    return 0;
  }
  srv::InstallSyncCounter();  // before any database is opened
  srv::ServerOptions options;
  std::string error;
  if (!srv::InitCrypto()) {
    std::fprintf(stderr, "lastwords-server: libsodium cannot start\n");
    return 1;
  }
  // Without --seed nobody can know the draws in advance: a fixed default
  // would let any player compute its own role's encounters and fights.
  options.seed = srv::RandomU64();
  if (!srv::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "lastwords-server: %s\n%s\n", error.c_str(), srv::kUsage);
    return 2;
  }
  // Signals arrive through the event loop: SIGINT and SIGTERM stop in order,
  // SIGHUP reads the config file again.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const int sigFd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  const std::string bindAddress = options.bindAddress;
  try {
    srv::GameServer server(std::move(options));
    if (!server.listen(error)) {
      std::fprintf(stderr, "lastwords-server: %s\n", error.c_str());
      return 1;
    }
    server.loop().add(sigFd, EPOLLIN, [&server, sigFd](uint32_t) {
      signalfd_siginfo info;
      while (read(sigFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGHUP) {
          eng::Log("server: reloading on SIGHUP");
          server.reload();
        } else {
          eng::Log("server: stopping on signal");
          server.drainAndStop();
        }
      }
    });
    std::printf("listening on %s:%u\n", bindAddress.c_str(), static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    const bool ok = server.run();
    eng::Log("server: stopped");
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lastwords-server: %s\n", e.what());
    return 1;
  }
}
