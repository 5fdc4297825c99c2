// Numbers the distinct texts of a long list in the order they first appear. A table of 65,535
// records looks up three texts a record, most of them distinct: one flat array of slots, probed
// in place, with no allocation per text; and the distinct texts copied one after another, so
// that comparing and writing them reads a megabyte in order instead of the records' scattered
// strings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class TextIndex {
 public:
  // Gives each of `texts` in turn its number, into `numbers` (as many): the one the text was
  // given before, else the next one. A slot table of megabytes misses the cache at almost every
  // text: each text's slot is asked of memory some texts ahead of its turn, so that the misses
  // overlap instead of each being waited for.
  void intern(std::span<const std::string_view> texts, std::uint32_t* numbers);
  // Room for `more` texts beyond those held, so that numbering them never regrows the slots.
  void reserve(std::size_t more);

  std::size_t size() const { return starts_.size() - 1; }
  // The text numbered `number`.
  std::string_view text(std::size_t number) const {
    return std::string_view(chars_).substr(starts_[number], starts_[number + 1] - starts_[number]);
  }
  // How many characters the texts hold together.
  std::size_t chars() const { return chars_.size(); }

 private:
  static constexpr std::size_t kAhead = 16;
  std::uint32_t find_or_add(std::string_view text, std::uint32_t hash);
  // A slot holds a text's hash in its high half and its number + 1 in its low half; 0 is empty.
  std::vector<std::uint64_t> slots_;
  std::string chars_;
  std::vector<std::size_t> starts_ = {0};  // where each text starts in `chars_`, and the end
};

}  // namespace korvane
