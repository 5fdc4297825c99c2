/*
 * Implements the process-wide decompression budget and each image's allowance. An allowance first
 * checks a section's declared size against its own two limits. Its lease then draws the bytes
 * actually produced from the shared atomic counter, and the lease's destructor gives them back.
 */
#include "dwarf/decompression_budget.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace korvane {

DecompressionBudget& DecompressionBudget::shared() {
  // A function-local static, so every caller shares one 1 GiB budget, built on first use.
  static DecompressionBudget budget(std::uint64_t{1} << 30);
  return budget;
}

bool DecompressionBudget::Lease::take(std::uint64_t bytes) {
  std::uint64_t used = budget_.used_.load();
  do {
    // Comparing with capacity minus used, not used plus bytes, cannot overflow. A failed
    // compare-exchange reloads used and checks again, so concurrent takers never push the total
    // past capacity.
    if (bytes > budget_.capacity_ - used) return false;
  } while (!budget_.used_.compare_exchange_weak(used, used + bytes));
  taken_ += bytes;
  return true;
}

}  // namespace korvane

namespace korvane {

// The min clamps file_size first, so the product cannot overflow and never exceeds 1 GiB. A 100
// KiB file gets 3.2 MiB, and a 10 KiB file (320 KiB) gets the 1 MiB floor.
DecompressionAllowance::DecompressionAllowance(std::uint64_t file_size, DecompressionBudget& shared)
    : file_size_(file_size),
      proportional_(std::max(kFloor, std::min(kMaxBytes / kPerFileByte, file_size) * kPerFileByte)),
      proportional_left_(proportional_),
      lease_(shared) {}

std::expected<void, std::string> DecompressionAllowance::admit(std::uint64_t declared) {
  if (declared > absolute_left_) {
    return std::unexpected(fmt::format(
        "Uncompressed size {} exceeds the {} bytes left of the 1 GiB allowed for debug sections",
        declared, absolute_left_));
  }
  if (declared > proportional_left_) {
    return std::unexpected(fmt::format(
        "Uncompressed size {} exceeds the {} bytes left of the {} allowed for the debug sections "
        "of a {}-byte file",
        declared, proportional_left_, proportional_, file_size_));
  }
  // Both counters drop only after both checks pass, so a refused section uses up nothing.
  absolute_left_ -= declared;
  proportional_left_ -= declared;
  return {};
}

std::expected<void, std::string> DecompressionAllowance::produce(std::uint64_t bytes) {
  if (lease_.take(bytes)) return {};
  return std::unexpected(
      fmt::format("Uncompressed data would exceed the {} bytes shared by the ELF files being "
                  "loaded at once",
                  lease_.budget().capacity()));
}

}  // namespace korvane
