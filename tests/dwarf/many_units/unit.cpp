// One unit of the many-unit test image, compiled several times with a different KORVANE_UNIT
// each: KORVANE_INSTANCES instances of a small class template give each unit a few hundred
// kilobytes of debug data, with a call inlined into every instance.
#include <array>
#include <cstdint>
#include <utility>

#define KORVANE_CAT2(a, b) a##b
#define KORVANE_CAT(a, b) KORVANE_CAT2(a, b)
#define KORVANE_NS KORVANE_CAT(unit_, KORVANE_UNIT)

namespace KORVANE_NS {

template <int N>
struct Channel {
  std::array<std::uint32_t, 8> samples{};
  std::uint64_t total = N;
  int count = 0;

  [[gnu::noinline]] void add(std::uint32_t value) {
    samples[count++ % samples.size()] = value;
    total += scaled(value);
  }
  static std::uint64_t scaled(std::uint32_t value) { return value * std::uint64_t{N + 1}; }
  [[gnu::noinline]] std::uint64_t mean() const { return count ? total / count : 0; }
};

template <int N>
[[gnu::noinline]] std::uint64_t feed(std::uint32_t seed) {
  Channel<N> channel;
  for (std::uint32_t i = 0; i < 4; ++i) channel.add(seed + i);
  return channel.mean();
}

template <int... Ns>
std::uint64_t feed_all(std::uint32_t seed, std::integer_sequence<int, Ns...>) {
  return (feed<Ns>(seed) + ...);
}

}  // namespace KORVANE_NS

std::uint64_t KORVANE_CAT(run_unit_, KORVANE_UNIT)(std::uint32_t seed) {
  return KORVANE_NS::feed_all(seed, std::make_integer_sequence<int, KORVANE_INSTANCES>{});
}
