/*
 * Orders ranking entries and cuts one page of them into an encoded message, clamping the position
 * and size it is given.
 */
#include "server/Ranking.h"

#include <algorithm>

#include "net/MsgCodec.h"

namespace srv {

void SortRanking(std::vector<RankEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const RankEntry& a, const RankEntry& b) {
    return a.value != b.value ? a.value > b.value : a.roleId < b.roleId;
  });
}

BodyWriter RankPage(int list, std::span<const RankEntry> snapshot, int held, int pageSize) {
  // Clamped at both ends: of 25 entries, held 20 and size 10 give 5 rows and the end flag, held 40
  // an empty last page.
  const size_t first = std::min(static_cast<size_t>(std::max(held, 0)), snapshot.size());
  const size_t n = std::min(static_cast<size_t>(std::max(pageSize, 0)), snapshot.size() - first);
  body::Rank page;
  page.list = list == kKillList ? kKillList : kLifeList;
  for (size_t i = first; i < first + n; ++i) {
    const RankEntry& e = snapshot[i];
    page.entries.push_back({e.name, e.state, static_cast<int32_t>(e.value)});
  }
  page.end = first + n >= snapshot.size() ? 1 : 0;
  return body::Encode<MSG_STOC_Rank>(page);
}

}  // namespace srv
