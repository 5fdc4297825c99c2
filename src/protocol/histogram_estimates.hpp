// Estimates of a record's median, 99th percentile and spread from its eight-bucket histogram of
// cycle counts: the target keeps no running variance, so these are all there is.
#pragma once

#include <array>
#include <cstdint>

namespace korvane {

using Histogram = std::array<std::uint16_t, 8>;

// Inclusive cycle ranges of buckets 0 to 7, bounds at powers of four. The top bucket is open
// above: its high bound is the record's maxCycles.
inline constexpr std::array<std::uint32_t, 8> kBucketLow = {0,    16,   64,    256,
                                                            1024, 4096, 16384, 65536};
inline constexpr std::array<std::uint32_t, 7> kBucketHigh = {15, 63, 255, 1023, 4095, 16383, 65535};

// A bucket at its largest count has overflowed, so none of the counts can be trusted.
inline constexpr std::uint16_t kSaturatedCount = 0xFFFF;

bool is_saturated(const Histogram& counts);

// The cycle count below which `percent` of the calls fall, interpolated inside the bucket that
// holds that share; minCycles when the histogram is empty or the range is a single value.
std::uint32_t estimate_percentile_cycles(const Histogram& counts, std::uint32_t min_cycles,
                                         std::uint32_t max_cycles, double percent);

// The population standard deviation of the histogram (bucket midpoints plus the spread inside
// each bucket); falls back to the spread of a uniform distribution over min..max when the
// histogram contradicts the record.
std::uint32_t estimate_stddev_cycles(const Histogram& counts, std::uint32_t min_cycles,
                                     std::uint32_t max_cycles, double avg_cycles);

}  // namespace korvane
