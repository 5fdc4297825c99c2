/*
 * Estimates a record's percentiles and standard deviation from its eight bucket counts, its min,
 * max and average. Each bucket's range is cut to min..max by observed_range, so no estimate strays
 * outside what the record observed. A saturated histogram, or one that contradicts the record, is
 * replaced by a uniform spread over min..max. nearest turns every result into a clamped 32-bit
 * integer.
 */
#include "protocol/histogram_estimates.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {
namespace {

// Nearest integer, halves away from zero, clamped to the 32-bit range.
std::uint32_t nearest(double v) {
  double r = std::round(v);
  // Also catches NaN, since every comparison with NaN is false.
  if (!(r > 0)) return 0;
  // Clamping here keeps the cast below in range.
  if (r >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(r);
}

struct Range {
  double lo;
  double hi;
};

// A bucket's range cut to what the record observed.
Range observed_range(std::size_t bucket, std::uint32_t min_cycles, std::uint32_t max_cycles) {
  // Bucket 7 has no high bound, so max_cycles takes its place. Bucket 2 (64..255) with min 100 and
  // max 200 gives 100..200; a bucket lying wholly outside min..max gives lo > hi.
  std::uint32_t high = bucket < kBucketHigh.size() ? kBucketHigh[bucket] : max_cycles;
  return {static_cast<double>(std::max(kBucketLow[bucket], min_cycles)),
          static_cast<double>(std::min(high, max_cycles))};
}

double uniform_variance(double lo, double hi) {
  double width = hi - lo + 1;
  // Variance of a uniform spread over the integers lo..hi: for 0..15 the width is 16 and the
  // variance is 255 / 12 = 21.25; a single value gives 0.
  return (width * width - 1) / 12;
}

double total(const Histogram& counts) {
  double n = 0;
  for (std::uint16_t k : counts) n += k;
  return n;
}

}  // namespace

bool is_saturated(const Histogram& counts) {
  return std::find(counts.begin(), counts.end(), kSaturatedCount) != counts.end();
}

std::uint32_t estimate_percentile_cycles(const Histogram& counts, std::uint32_t min_cycles,
                                         std::uint32_t max_cycles, double percent) {
  if (max_cycles <= min_cycles) return min_cycles;
  double q = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) / 100 : 0.0;
  double n = total(counts);
  if (n == 0) return min_cycles;
  double lo_all = min_cycles;
  double hi_all = max_cycles;
  // With saturated counts the result is linear across min..max: q = 0.5 over 100..300 gives 200.
  if (is_saturated(counts)) return nearest(lo_all + q * (hi_all - lo_all));
  // The first non-empty bucket whose running count reaches target holds the answer. With counts
  // {0,4,6,0...}, n = 10 and q = 0.5, the target is 5; bucket 2 (cut to 64..200) gives fraction
  // 1/6, hence 64 + 136/6, which rounds to 87.
  double target = q * n;
  double below = 0;
  std::uint32_t value = min_cycles;
  for (std::size_t b = 0; b < counts.size(); ++b) {
    double k = counts[b];
    if (k == 0) continue;
    if (below + k >= target) {
      Range r = observed_range(b, min_cycles, max_cycles);
      double width = r.hi < r.lo ? 0 : r.hi - r.lo;
      double fraction = std::clamp((target - below) / k, 0.0, 1.0);
      value = nearest(r.lo + fraction * width);
      break;
    }
    below += k;
  }
  // The clamp covers a bucket whose cut range has lo > hi, where r.lo can exceed max_cycles.
  return std::clamp(value, min_cycles, max_cycles);
}

std::uint32_t estimate_stddev_cycles(const Histogram& counts, std::uint32_t min_cycles,
                                     std::uint32_t max_cycles, double avg_cycles) {
  double n = total(counts);
  if (max_cycles <= min_cycles || n < 2) return 0;
  std::uint32_t fallback = nearest(std::sqrt(uniform_variance(min_cycles, max_cycles)));
  if (is_saturated(counts) || !std::isfinite(avg_cycles) || avg_cycles < min_cycles ||
      avg_cycles > max_cycles) {
    return fallback;
  }
  struct Part {
    double count;
    double mid;
    double inner;
  };
  std::array<Part, 8> parts{};
  std::size_t used = 0;
  double weighted = 0;
  for (std::size_t b = 0; b < counts.size(); ++b) {
    if (counts[b] == 0) continue;
    Range r = observed_range(b, min_cycles, max_cycles);
    if (r.hi < r.lo) return fallback;
    Part p{static_cast<double>(counts[b]), (r.lo + r.hi) / 2, uniform_variance(r.lo, r.hi)};
    weighted += p.count * p.mid;
    parts[used++] = p;
  }
  // The mean comes from bucket midpoints; avg_cycles serves only as the consistency check above.
  double mean = weighted / n;
  double sum = 0;
  for (std::size_t i = 0; i < used; ++i) {
    double d = parts[i].mid - mean;
    // Total variance is the squared distance of each midpoint from the mean plus the spread inside
    // its bucket, weighted by count.
    sum += parts[i].count * (d * d + parts[i].inner);
  }
  return nearest(std::sqrt(sum / n));
}

}  // namespace korvane
