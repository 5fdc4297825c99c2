/*
 * Tests JsonTable, which turns per-row column callbacks into one JSON object. That object holds
 * column descriptions, a list of distinct texts, and base64 data in which each column's values lie
 * end to end. The tests decode that data themselves and read values at computed byte offsets, so
 * they pin down the exact layout. Columns appear in the order they were added, each starting at a
 * multiple of 8 bytes. Texts are stored as 32-bit indices into the strings list.
 */
#include "lib/json_table.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Each group of four base64 digits carries 24 bits; a '=' in the third or fourth place ends the
// data after one or two bytes of that group.
std::vector<std::uint8_t> from_base64(std::string_view text) {
  auto digit = [](char c) -> std::uint32_t {
    return static_cast<std::uint32_t>(
        std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
            .find(c));
  };
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    std::uint32_t v = digit(text[i]) << 18 | digit(text[i + 1]) << 12;
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (text[i + 2] == '=') break;
    v |= digit(text[i + 2]) << 6;
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 255));
    if (text[i + 3] == '=') break;
    out.push_back(static_cast<std::uint8_t>((v | digit(text[i + 3])) & 255));
  }
  return out;
}

// Copies sizeof(T) bytes from the offset, so the offset need not be aligned for T; the bytes are
// taken in the host's byte order.
template <class T>
T at(const std::vector<std::uint8_t>& data, std::size_t offset) {
  T v;
  std::memcpy(&v, data.data() + offset, sizeof v);
  return v;
}

TEST(JsonTable, WritesColumnsAlignedWithEachTextOnce) {
  struct Row {
    std::uint32_t id;
    std::string name;
    double mean;
    std::uint32_t counts[2];
  };
  // Three rows: the u32 column ends off a multiple of 8, so the doubles after it are padded.
  const std::vector<Row> rows = {{7, "main", 1.5, {1, 2}},
                                 {4294967295u, "\"quoted\"\n", -0.25, {3, 4}},
                                 {0, "main", 1e300, {5, 6}}};
  JsonTable table(rows.size());
  table.u32("id", [&](std::size_t i) { return rows[i].id; });
  table.text("name", [&](std::size_t i) { return std::string_view(rows[i].name); });
  table.f64("mean", [&](std::size_t i) { return rows[i].mean; });
  table.u32_list("counts", 2, [&](std::size_t i, std::size_t k) { return rows[i].counts[k]; });
  std::string text;
  JsonWriter out(text);
  table.write(out);

  auto doc = boost::json::parse(text).as_object();
  EXPECT_EQ(doc.at("__table__"), 1);
  EXPECT_EQ(doc.at("count"), 3);
  EXPECT_EQ(doc.at("columns"), boost::json::parse(R"([{"key":"id","kind":"u32"},
      {"key":"name","kind":"str"},{"key":"mean","kind":"f64"},
      {"key":"counts","kind":"u32","size":2}])"));
  EXPECT_EQ(doc.at("strings"), boost::json::parse(R"(["main","\"quoted\"\n"])"));
  auto data = from_base64(doc.at("data").as_string());
  // id at 0 (12 bytes), name at 16 (12), mean at 32 (24), counts at 56 (24).
  ASSERT_EQ(data.size(), 80u);
  EXPECT_EQ(at<std::uint32_t>(data, 4), 4294967295u);
  EXPECT_EQ(at<std::uint32_t>(data, 16 + 8), 0u);  // the repeated text's index
  // The second row's text is new, so it gets index 1, while the third row repeats "main" and
  // reuses index 0.
  EXPECT_EQ(at<std::uint32_t>(data, 16 + 4), 1u);
  EXPECT_EQ(at<double>(data, 32 + 8), -0.25);
  EXPECT_EQ(at<double>(data, 32 + 16), 1e300);
  // counts is stored row by row: row 1's second value, 4, lies at 56 + (1 * 2 + 1) * 4 = 68.
  EXPECT_EQ(at<std::uint32_t>(data, 56 + 12), 4u);
  EXPECT_EQ(at<std::uint32_t>(data, 56 + 20), 6u);
}

TEST(JsonTable, EveryObjectsValuesLandInTheirColumnsWhateverTheCount) {
  // Counts on either side of the blocks of rows that number columns are filled in.
  for (std::size_t count : {1u, 511u, 512u, 513u, 1500u}) {
    std::vector<std::string> names, places;
    for (std::size_t i = 0; i < count; ++i) {
      // Names repeat after 700 rows, so the larger counts reuse earlier indices.
      names.push_back("f" + std::to_string(i % 700));
      // Places alternate between "f1", which the names already hold, and "file0".."file2". So past
      // one record exactly three texts are new, and "file1", first seen at i = 4, is the last of
      // them.
      places.push_back(i % 2 ? "f1" : "file" + std::to_string(i % 3));
    }
    JsonTable table(count);
    table.u32("id", [](std::size_t i) { return static_cast<std::uint32_t>(i * 3 + 1); });
    table.text("name", [&](std::size_t i) { return std::string_view(names[i]); });
    table.f64("mean", [](std::size_t i) { return static_cast<double>(i) / 4; });
    table.u32_list("counts", 3, [](std::size_t i, std::size_t k) {
      return static_cast<std::uint32_t>(i * 10 + k);
    });
    table.text("place", [&](std::size_t i) { return std::string_view(places[i]); });
    std::string text;
    JsonWriter out(text);
    table.write(out);

    auto doc = boost::json::parse(text).as_object();
    auto data = from_base64(doc.at("data").as_string());
    const auto& strings = doc.at("strings").as_array();
    // Texts in the order they first appear, the name column's before the place column's, which
    // adds only the ones the names did not have ("f1" is one of them).
    ASSERT_EQ(strings.size(), std::min<std::size_t>(count, 700) + (count == 1 ? 1 : 3));
    EXPECT_EQ(strings.back(), count == 1 ? "file0" : "file1") << count;
    // Each column's start is rounded up to 8 from the end of the one before. For count 513, ids
    // take 2052 bytes, so names start at 2056 and mean at 4112. Doubles then need no padding, so
    // counts start at 4112 + 4104 = 8216.
    std::size_t name_at = (count * 4 + 7) / 8 * 8, mean_at = name_at + (count * 4 + 7) / 8 * 8,
                counts_at = mean_at + count * 8, place_at = counts_at + (count * 12 + 7) / 8 * 8;
    // The last column is not padded: the data ends right after place's count * 4 bytes.
    ASSERT_EQ(data.size(), place_at + count * 4) << count;
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(at<std::uint32_t>(data, i * 4), i * 3 + 1) << count << " " << i;
      ASSERT_EQ(strings.at(at<std::uint32_t>(data, name_at + i * 4)).as_string(), names[i]) << i;
      ASSERT_EQ(at<double>(data, mean_at + i * 8), static_cast<double>(i) / 4) << i;
      for (std::size_t k = 0; k < 3; ++k)
        ASSERT_EQ(at<std::uint32_t>(data, counts_at + (i * 3 + k) * 4), i * 10 + k) << i;
      ASSERT_EQ(strings.at(at<std::uint32_t>(data, place_at + i * 4)).as_string(), places[i]) << i;
    }
  }
}

TEST(JsonTable, AnEmptyTableHasItsColumnsAndNoData) {
  // With zero rows the column is still listed, while strings and data stay empty.
  JsonTable table(0);
  table.u32("id", [](std::size_t) { return 1u; });
  std::string text;
  JsonWriter out(text);
  table.write(out);
  EXPECT_EQ(
      text,
      R"({"__table__":1,"count":0,"columns":[{"key":"id","kind":"u32"}],"strings":[],"data":""})");
}

}  // namespace
}  // namespace korvane
