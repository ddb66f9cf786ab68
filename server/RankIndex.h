#pragma once
// Every role's place in the kill and survival lists, kept in memory beside the
// roles table: a place is found in O(log n) where counting rows costs O(n).
// Changes follow the store's transactions: those of a request rolled back, or
// of a turn whose COMMIT failed, are undone.
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/Ranking.h"

namespace srv {

class RankIndex {
 public:
  struct Values {
    uint32_t kills = 0;
    uint32_t lifeTime = 0;
  };

  void set(int64_t roleId, Values v);
  void erase(int64_t roleId);
  void clear();
  // 1-based: roles with a higher value, or the same value and a lower id,
  // come first (the order of the rankings).
  int place(RankList list, int64_t roleId, uint32_t value) const;

  // A turn starts, a request starts, a request is undone, a turn is
  // committed or undone.
  void beginRequest() { requestMark_ = undo_.size(); }
  void rollbackRequest() { undoTo(requestMark_); }
  void commitTurn() { undo_.clear(), requestMark_ = 0; }
  void rollbackTurn() { undoTo(0); }

 private:
  using Key = std::pair<int64_t, int64_t>;  // (-value, role id)
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  static Key KeyOf(RankList list, int64_t roleId, Values v) {
    return {-static_cast<int64_t>(list == kKillList ? v.kills : v.lifeTime), roleId};
  }
  void put(int64_t roleId, std::optional<Values> v);  // without undo
  void undoTo(size_t mark);

  std::array<Tree, 2> lists_;
  std::unordered_map<int64_t, Values> values_;
  std::vector<std::pair<int64_t, std::optional<Values>>> undo_;  // earlier values, oldest first
  size_t requestMark_ = 0;
};

}  // namespace srv
