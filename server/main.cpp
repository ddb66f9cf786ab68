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

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (srv::WantsHelp(args)) {
    std::printf("%s\n%s", srv::kUsage, srv::kHelp);
    return 0;
  }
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
  // SIGINT and SIGTERM arrive through the event loop, so a stop is orderly.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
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
      }
      eng::Log("server: stopping on signal");
      server.stop();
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
