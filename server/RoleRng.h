#pragma once
// One random generator per role, so that what a role meets depends only on
// the server's --seed, the role's id and that role's own requests: another
// player's traffic changes nothing, and a run with the same seed repeats.
//
// Every rule draws with Draw(rng, n) = the next raw 64-bit value modulo n,
// one draw per decision, in the order the rule's comment gives. A test that
// pins a sequence relies on that order: keep it when changing a rule, or
// say so in docs/server.md.
#include <cstdint>
#include <random>
#include <unordered_map>

namespace srv {

using Rng = std::mt19937_64;

// A value in [0, n); 0 when n is 0 or less (nothing is drawn then).
inline int Draw(Rng& rng, int n) {
  if (n <= 0) return 0;
  return static_cast<int>(rng() % static_cast<uint64_t>(n));
}

class RoleRngs {
 public:
  explicit RoleRngs(uint64_t seed) : seed_(seed) {}

  // The role's generator, made from (seed, role id) on first use and kept
  // for the life of the server.
  Rng& of(int64_t roleId) {
    auto it = rngs_.find(roleId);
    if (it == rngs_.end()) it = rngs_.emplace(roleId, Make(roleId)).first;
    return it->second;
  }

 private:
  Rng Make(int64_t roleId) const {
    const auto id = static_cast<uint64_t>(roleId);
    std::seed_seq seq{static_cast<uint32_t>(seed_), static_cast<uint32_t>(seed_ >> 32), static_cast<uint32_t>(id),
                      static_cast<uint32_t>(id >> 32)};
    return Rng(seq);
  }

  uint64_t seed_;
  std::unordered_map<int64_t, Rng> rngs_;
};

}  // namespace srv
