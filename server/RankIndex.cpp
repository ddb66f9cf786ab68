/*
 * Keeps two ordered trees of roles and a map of their current values in step, so that a place is a
 * rank lookup. Changes go through put(); set() and erase() first push the earlier value on an undo
 * list, and undoTo() replays that list backwards through put(), which records nothing itself.
 */
#include "server/RankIndex.h"

#include <algorithm>

namespace srv {

void RankIndex::put(int64_t roleId, std::optional<Values> v) {
  if (const auto it = values_.find(roleId); it != values_.end()) {
    for (RankList list : {kKillList, kLifeList}) lists_[list].erase(KeyOf(list, roleId, it->second));
    values_.erase(it);
  }
  if (!v) return;
  for (RankList list : {kKillList, kLifeList}) lists_[list].insert(KeyOf(list, roleId, *v));
  values_.emplace(roleId, *v);
}

void RankIndex::set(int64_t roleId, Values v) {
  const auto it = values_.find(roleId);
  if (it != values_.end() && it->second.kills == v.kills && it->second.lifeTime == v.lifeTime) return;  // most saves
  undo_.emplace_back(roleId, it == values_.end() ? std::nullopt : std::optional<Values>(it->second));
  put(roleId, v);
}

void RankIndex::erase(int64_t roleId) {
  const auto it = values_.find(roleId);
  if (it == values_.end()) return;
  undo_.emplace_back(roleId, it->second);
  put(roleId, std::nullopt);
}

void RankIndex::clear() {
  for (auto& t : lists_) t.clear();
  values_.clear();
  undo_.clear();
  requestMark_ = 0;
}

int RankIndex::place(RankList list, int64_t roleId, uint32_t value) const {
  const Key key{-static_cast<int64_t>(value), roleId};
  // order_of_key counts the keys before this one: with (-9,3), (-5,1) and (-5,2) in the tree,
  // value 5 of role 2 gets 2 + 1 = 3.
  return static_cast<int>(lists_[list == kKillList ? kKillList : kLifeList].order_of_key(key)) + 1;
}

void RankIndex::undoTo(size_t mark) {
  mark = std::min(mark, undo_.size());
  while (undo_.size() > mark) {
    const auto [roleId, v] = undo_.back();
    undo_.pop_back();
    put(roleId, v);
  }
  requestMark_ = std::min(requestMark_, undo_.size());
}

}  // namespace srv
