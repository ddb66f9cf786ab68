/*
 * Keeps each role's grant counts for one minute and one day: check() only judges, so granted()
 * must follow every grant made or the counts fall behind.
 */
#include "server/GrantLimits.h"

namespace srv {

void GrantLimits::roll(Counts& c, int64_t minute, int day) {
  // A different minute restarts the count, even an earlier one.
  if (c.minute != minute) c.minute = minute, c.inMinute = 0;
  if (c.day != day) c.day = day, c.inDay = 0;
}

void GrantLimits::load(int64_t roleId, int64_t minute, int inMinute, int day, int inDay) {
  Counts& c = roles_[roleId];
  c.minute = minute;
  c.inMinute = inMinute;
  c.day = day;
  c.inDay = inDay;
}

GrantLimits::Verdict GrantLimits::check(int64_t roleId, int64_t minute, int day) {
  // This adds zero counts for a role not seen yet and makes known() true, so load() has to come
  // first.
  Counts& c = roles_[roleId];
  roll(c, minute, day);
  const bool overDay = c.inDay >= perDay_;
  if (!overDay && c.inMinute < perMinute_) return Verdict::Allowed;
  // One line per window: the day's once the day is used up, else the minute's.
  const bool first = overDay ? c.loggedDay != day : c.loggedMinute != minute;
  if (overDay) c.loggedDay = day;
  else c.loggedMinute = minute;
  return first ? Verdict::RefusedFirst : Verdict::Refused;
}

void GrantLimits::granted(int64_t roleId, int64_t minute, int day) {
  Counts& c = roles_[roleId];
  roll(c, minute, day);
  ++c.inMinute;
  ++c.inDay;
}

}  // namespace srv
