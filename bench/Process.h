#pragma once
// What a load benchmark's process needs first: writes to a peer that went
// away fail instead of killing it, and it may open as many sockets as allowed.
#include <signal.h>
#include <sys/resource.h>

namespace bench {

inline void PrepareLoadProcess() {
  signal(SIGPIPE, SIG_IGN);
  rlimit rl{};
  getrlimit(RLIMIT_NOFILE, &rl);
  rl.rlim_cur = rl.rlim_max;
  setrlimit(RLIMIT_NOFILE, &rl);
}

}  // namespace bench
