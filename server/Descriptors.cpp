/*
 * Lifts the process's descriptor limit as far as its hard limit permits, then trims a wanted
 * connection count to what that leaves beside the reserve.
 */
#include "server/Descriptors.h"

#include <sys/resource.h>

#include <algorithm>

namespace srv {

long long RaiseDescriptorLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return -1;
  if (r.rlim_cur < r.rlim_max) {
    rlimit raised = r;
    raised.rlim_cur = r.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
  }
  return r.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(r.rlim_cur);
}

int ConnectionsWithin(int wanted, long long fdLimit) {
  if (fdLimit < 0) return wanted;
  // A limit of 20 gives -12, lifted to 1.
  const long long room = std::max(1LL, fdLimit - kReservedDescriptors);
  return static_cast<int>(std::min<long long>(wanted, room));
}

}  // namespace srv
