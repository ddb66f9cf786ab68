#pragma once
// The price of a revival, by the revivals a role has had: what the revival
// screen shows and what the reference server charges.
#include <algorithm>
#include <array>
#include <cstdint>

inline constexpr std::array<int32_t, 9> kRevivePrices = {10, 20, 40, 80, 160, 320, 640, 1280, 2560};

// The last price holds for 8 revivals and more; a negative count is taken as 0.
inline int32_t RevivePrice(int count) {
  return kRevivePrices[static_cast<size_t>(std::clamp(count, 0, static_cast<int>(kRevivePrices.size()) - 1))];
}
