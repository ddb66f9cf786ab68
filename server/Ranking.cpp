/*
 * Orders ranking entries and cuts one page out of a sorted snapshot for the client.
 */
#include "server/Ranking.h"

#include <algorithm>

#include "net/MsgCatalogue.h"

namespace srv {

void SortRanking(std::vector<RankEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const RankEntry& a, const RankEntry& b) {
    return a.value != b.value ? a.value > b.value : a.roleId < b.roleId;
  });
}

// With 45 entries and pages of 20, held 40 sends 5 entries and sets the flag. A negative held
// starts at the top; one past the end sends an empty, complete page.
BodyWriter RankPage(int list, std::span<const RankEntry> snapshot, int held, int pageSize) {
  const size_t first = std::min(static_cast<size_t>(std::max(held, 0)), snapshot.size());
  const size_t n = std::min(static_cast<size_t>(std::max(pageSize, 0)), snapshot.size() - first);
  BodyWriter w(MSG_STOC_Rank);
  w.i32(list == kKillList ? kKillList : kLifeList).i32(static_cast<int32_t>(n));
  for (size_t i = first; i < first + n; ++i) {
    const RankEntry& e = snapshot[i];
    w.fixedText(e.name, 32).i32(e.state).i32(static_cast<int32_t>(e.value));
  }
  w.u8(first + n >= snapshot.size() ? 1 : 0);
  return w;
}

}  // namespace srv
