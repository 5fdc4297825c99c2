// Memory for decompressed debug sections, shared by every ELF load in progress: a hostile file
// can make one load inflate a little input into a lot of output, and several such loads at
// once must not multiply what the process may take.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <string>

namespace korvane {

class DecompressionBudget {
 public:
  explicit DecompressionBudget(std::uint64_t capacity) : capacity_(capacity) {}
  DecompressionBudget(const DecompressionBudget&) = delete;
  DecompressionBudget& operator=(const DecompressionBudget&) = delete;

  // The budget of every load in this process.
  static DecompressionBudget& shared();

  std::uint64_t capacity() const { return capacity_; }
  std::uint64_t in_use() const { return used_.load(); }

  // What one load has taken; given back when the lease ends.
  class Lease {
   public:
    explicit Lease(DecompressionBudget& budget) : budget_(budget) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { budget_.used_ -= taken_; }

    // False, taking nothing, when `bytes` more would overrun the budget.
    bool take(std::uint64_t bytes);
    std::uint64_t taken() const { return taken_; }
    const DecompressionBudget& budget() const { return budget_; }

   private:
    DecompressionBudget& budget_;
    std::uint64_t taken_ = 0;
  };

 private:
  const std::uint64_t capacity_;
  std::atomic<std::uint64_t> used_ = 0;
};

}  // namespace korvane

namespace korvane {

// How much the debug sections of one image may decompress to, all sections together: at most
// 1 GiB, and at most a multiple of the file's size that real images stay well below. A declared
// size is admitted against both before anything is produced; the output then takes memory from
// the shared budget as it appears.
class DecompressionAllowance {
 public:
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;
  // Decompressed debug sections of real images measure a few times the file that holds them.
  static constexpr std::uint64_t kPerFileByte = 32;
  static constexpr std::uint64_t kFloor = std::uint64_t{1} << 20;

  DecompressionAllowance(std::uint64_t file_size, DecompressionBudget& shared);

  // Refuses a section whose declared size does not fit what is left.
  std::expected<void, std::string> admit(std::uint64_t declared);
  // Takes `bytes` more of the shared budget for output being produced.
  std::expected<void, std::string> produce(std::uint64_t bytes);

 private:
  std::uint64_t file_size_;
  std::uint64_t absolute_left_ = kMaxBytes;
  std::uint64_t proportional_;
  std::uint64_t proportional_left_;
  DecompressionBudget::Lease lease_;
};

}  // namespace korvane
