#include "protocol/histogram_estimates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvane {
namespace {

struct EstimateCase {
  const char* name;
  Histogram counts;
  std::uint32_t min;
  std::uint32_t max;
  double avg;
  std::uint32_t p50;
  std::uint32_t p99;
  std::uint32_t stddev;
};

Histogram only(std::size_t bucket, std::uint16_t count) {
  Histogram h{};
  h[bucket] = count;
  return h;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const EstimateCase kCases[] = {
    // Target 5 of 10 is halfway through 2..12; 2 + 0.99 x 10 = 11.9 rounds to 12; variance 10.
    {"one bucket", only(0, 10), 2, 12, 7, 7, 12, 3},
    // p50 ends bucket 2 (fraction 1 over 100..255); p99 = 1024 + 0.98 x 976 = 1980.48; the
    // spread comes from the midpoints 177.5 and 1512 around their mean 844.75.
    {"two buckets", Histogram{0, 0, 1, 0, 1, 0, 0, 0}, 100, 2000, 1000, 255, 1980, 697},
    // A saturated bucket: interpolate over min..max (15.5 rounds up) and fall back to the
    // uniform spread sqrt((12^2 - 1) / 12) = 3.45.
    {"saturated", only(3, 0xFFFF), 10, 21, 15, 16, 21, 3},
    {"single value", Histogram{5, 6, 7, 8, 9, 10, 11, 12}, 40, 40, 40, 40, 40, 0},
    {"max below min", only(1, 4), 50, 20, 30, 50, 50, 0},
    // Bucket 0 lies wholly below the observed range: width 0 at lo = 100; the spread falls back
    // to sqrt((101^2 - 1) / 12) = 29.15.
    {"bucket below range", only(0, 5), 100, 200, 150, 100, 100, 29},
    {"one call", only(2, 1), 100, 200, 150, 150, 199, 0},
    {"average below min", only(2, 3), 100, 200, 0, 150, 199, 29},
    {"average not finite", only(2, 3), 100, 200, kNaN, 150, 199, 29},
    {"no histogram", Histogram{}, 100, 200, 150, 100, 100, 0},
    // The top bucket's range ends at maxCycles.
    {"top bucket", only(7, 2), 70000, 4294967295u, 1e9, 2147518648u, 4252018322u, 1239830055u},
};

TEST(HistogramEstimates, WorkedExamples) {
  for (const EstimateCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(estimate_percentile_cycles(c.counts, c.min, c.max, 50), c.p50);
    EXPECT_EQ(estimate_percentile_cycles(c.counts, c.min, c.max, 99), c.p99);
    EXPECT_EQ(estimate_stddev_cycles(c.counts, c.min, c.max, c.avg), c.stddev);
  }
}

TEST(HistogramEstimates, PercentageIsClampedAndNonFiniteReadsAsZero) {
  Histogram h = only(0, 10);
  EXPECT_EQ(estimate_percentile_cycles(h, 2, 12, 250), 12u);
  EXPECT_EQ(estimate_percentile_cycles(h, 2, 12, -5), 2u);
  EXPECT_EQ(estimate_percentile_cycles(h, 2, 12, kNaN), 2u);
  EXPECT_EQ(estimate_percentile_cycles(h, 2, 12, std::numeric_limits<double>::infinity()), 2u);
}

TEST(HistogramEstimates, SaturationIsTheLargestCount) {
  EXPECT_TRUE(is_saturated(only(7, 0xFFFF)));
  EXPECT_FALSE(is_saturated(only(7, 0xFFFE)));
}

}  // namespace
}  // namespace korvane
