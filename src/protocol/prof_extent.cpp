#include "protocol/prof_extent.hpp"

#include "protocol/prof_format.hpp"

#include <cstring>

namespace korvane {
namespace {

// Magic, version and record count: what a position needs to be a candidate at all.
constexpr std::size_t kCandidateBytes = 8;

std::uint16_t read_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::optional<DumpExtent> DumpExtentSearch::update(std::span<const std::uint8_t> buffer) {
  if (extent_ || buffer.size() < kCandidateBytes) return extent_;
  const std::uint8_t* data = buffer.data();
  // Positions up to size - 8 can be candidates; the magic search may look 4 bytes further.
  const std::size_t last = buffer.size() - kCandidateBytes;
  while (!candidate_ && next_ <= last) {
    const void* hit = ::memmem(data + next_, last - next_ + sizeof prof::kMagic, prof::kMagic,
                               sizeof prof::kMagic);
    if (!hit) {
      next_ = last + 1;
      break;
    }
    std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    next_ = at + 1;
    if (prof::is_supported_version(read_u16(data + at + 4))) candidate_ = at;
  }
  if (!candidate_) return std::nullopt;

  std::size_t at = *candidate_;
  std::uint16_t version = read_u16(data + at + 4);
  if (buffer.size() - at < prof::header_size(version)) return std::nullopt;
  std::uint8_t flags = version == 5 ? data[at + 23] : 0;
  extent_ = DumpExtent{at, prof::block_size(version, flags, read_u16(data + at + 6))};
  return extent_;
}

std::optional<DumpExtent> find_dump_extent(std::span<const std::uint8_t> buffer) {
  return DumpExtentSearch{}.update(buffer);
}

}  // namespace korvane
