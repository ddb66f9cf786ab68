#pragma once
// Gold packages granted to each role in the current minute and the current
// day, against the config's limits. The request carries no receipt, so these
// bound what a client that merely claims payments can mint. A role's counts
// are read from the ledger the first time it buys in a run, then kept here.
#include <cstdint>
#include <unordered_map>

namespace srv {

class GrantLimits {
 public:
  GrantLimits(int perMinute, int perDay) : perMinute_(perMinute), perDay_(perDay) {}
  // New limits (a config reload); the counts so far stay.
  void setLimits(int perMinute, int perDay) {
    perMinute_ = perMinute;
    perDay_ = perDay;
  }

  enum class Verdict {
    Allowed,
    Refused,       // over a limit; its window was logged already
    RefusedFirst,  // the first refusal of its window: log it
  };

  // `minute` counts minutes since the epoch, `day` is a calendar day (yyyymmdd).
  bool known(int64_t roleId) const { return roles_.count(roleId) != 0; }
  // The ledger's counts for this minute and this day.
  void load(int64_t roleId, int64_t minute, int inMinute, int day, int inDay);
  Verdict check(int64_t roleId, int64_t minute, int day);
  void granted(int64_t roleId, int64_t minute, int day);

 private:
  struct Counts {
    int64_t minute = -1;
    int inMinute = 0;
    int day = -1;
    int inDay = 0;
    int64_t loggedMinute = -1;  // window of the last refusal logged
    int loggedDay = -1;
  };
  static void roll(Counts& c, int64_t minute, int day);

  int perMinute_;
  int perDay_;
  std::unordered_map<int64_t, Counts> roles_;
};

}  // namespace srv
