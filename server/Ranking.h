#pragma once
// The kill and survival lists as the rankings screen pages through them: a
// snapshot per connection, taken when the client starts a list, so that later
// pages neither repeat nor skip a role while kills and times change.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "server/Outgoing.h"

namespace srv {

enum RankList { kKillList = 0, kLifeList = 1 };

// The survival list holds roles alive this long or more (the client draws no
// row under it); a role under it has no place there.
inline constexpr uint32_t kLifeListMinSeconds = 3600;

struct RankEntry {
  int64_t roleId = -1;
  std::string name;
  int state = -1;       // as the client reads it: -1 alive, 1 dead
  uint32_t value = 0;   // kills, or seconds survived
};

// By value, highest first, then by role id.
void SortRanking(std::vector<RankEntry>& entries);

// 920150: `pageSize` entries from `held` on, with the complete flag set when
// the page reaches the end of the snapshot.
BodyWriter RankPage(int list, std::span<const RankEntry> snapshot, int held, int pageSize);

}  // namespace srv
