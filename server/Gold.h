#pragma once
// The one way gold is added to a role. The client holds gold as an unsigned
// 32-bit value, so a grant that would pass 2^32 - 1 is refused whole: every
// caller then writes nothing of it (no gold, no row, no claim used).
#include <cstdint>
#include <limits>

#include "server/RoleRecord.h"

namespace srv {

inline constexpr uint32_t kGoldMax = std::numeric_limits<uint32_t>::max();

// True when the role's gold plus `amount` stays within kGoldMax.
[[nodiscard]] inline bool GoldFits(const Role& r, uint64_t amount) { return amount <= kGoldMax - r.gold; }

// Adds `amount` whole and returns true, or changes nothing and returns false.
[[nodiscard]] inline bool CreditGold(Role& r, uint64_t amount) {
  if (!GoldFits(r, amount)) return false;
  r.gold += static_cast<uint32_t>(amount);
  return true;
}

}  // namespace srv
