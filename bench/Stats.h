#pragma once
// Figures the benchmarks report: percentiles of a sample and ratios to a baseline.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The value at fraction `p` (0..1) of the sorted sample; 0 for none.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

inline double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

// a / b, or 0 when the baseline is 0.
inline double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace bench
