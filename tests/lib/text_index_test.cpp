#include "lib/text_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvane {
namespace {

TEST(TextIndex, NumbersEachDistinctTextInTheOrderItFirstAppears) {
  using namespace std::string_literals;
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::uint32_t> numbers;
  } cases[] = {
      {{}, {}},
      {{"main", "main", "main"}, {0, 0, 0}},
      // Prefixes of one another, the empty text, and texts that differ after a NUL.
      {{"ab", "a", "", "abc", "a", "", "ab"}, {0, 1, 2, 3, 1, 2, 0}},
      {{"x\0y"s, "x\0z"s, "x"s, "x\0y"s}, {0, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    TextIndex index;
    std::vector<std::string_view> texts(c.texts.begin(), c.texts.end());
    std::vector<std::uint32_t> numbers(texts.size());
    index.intern(texts, numbers.data());
    EXPECT_EQ(numbers, c.numbers);
    std::vector<std::string> distinct;
    for (std::size_t n = 0; n < index.size(); ++n) distinct.emplace_back(index.text(n));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      if (c.numbers[i] == expected.size()) expected.push_back(c.texts[i]);
    }
    EXPECT_EQ(distinct, expected);
  }
}

TEST(TextIndex, KeepsEveryNumberWhileItGrowsToATableOfRecords) {
  // Three columns of 65,535 records: distinct names, names shared in a scattered order, and one
  // text for all; the index grows many times on the way.
  constexpr std::uint32_t kCount = 65'535;
  std::vector<std::string> texts;
  for (std::uint32_t i = 0; i < kCount; ++i) texts.push_back("0x" + std::to_string(i));
  for (std::uint32_t i = 0; i < kCount; ++i)
    texts.push_back("0x" + std::to_string(i * 7919 % 70'000));
  texts.insert(texts.end(), kCount, "??:0");
  std::unordered_map<std::string, std::uint32_t> expected;
  std::vector<std::uint32_t> expected_numbers;
  for (const std::string& text : texts) {
    auto [at, added] = expected.try_emplace(text, static_cast<std::uint32_t>(expected.size()));
    expected_numbers.push_back(at->second);
  }
  // Asked in runs of uneven lengths, some longer than a batch, some shorter.
  TextIndex index;
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::vector<std::uint32_t> numbers(texts.size());
  for (std::size_t from = 0, run = 1; from < views.size(); from += run, run = run % 97 + 1) {
    std::size_t n = std::min(run, views.size() - from);
    index.intern(std::span(views).subspan(from, n), numbers.data() + from);
  }
  ASSERT_EQ(numbers, expected_numbers);
  ASSERT_EQ(index.size(), expected.size());
  std::size_t chars = 0;
  for (const auto& [text, number] : expected) {
    EXPECT_EQ(index.text(number), text);
    chars += text.size();
  }
  EXPECT_EQ(index.chars(), chars);
}

}  // namespace
}  // namespace korvane
