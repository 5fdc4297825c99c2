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
  // given before, else the next one. The slots of a batch of texts are asked of memory together
  // before any is looked at: a slot table of megabytes misses the cache at almost every text,
  // and one miss at a time would each be waited for.
  static constexpr std::size_t kBatch = 32;
  void intern(std::span<const std::string_view> texts, std::uint32_t* numbers);

  std::size_t size() const { return starts_.size() - 1; }
  // The text numbered `number`.
  std::string_view text(std::size_t number) const {
    return std::string_view(chars_).substr(starts_[number], starts_[number + 1] - starts_[number]);
  }
  // How many characters the texts hold together.
  std::size_t chars() const { return chars_.size(); }

 private:
  // Room for `more` texts beyond those held.
  void reserve(std::size_t more);
  std::uint32_t find_or_add(std::string_view text, std::uint32_t hash);
  // A slot holds a text's hash in its high half and its number + 1 in its low half; 0 is empty.
  std::vector<std::uint64_t> slots_;
  std::string chars_;
  std::vector<std::size_t> starts_ = {0};  // where each text starts in `chars_`, and the end
};

}  // namespace korvane
