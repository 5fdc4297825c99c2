#include "lib/json_table.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace korvane {
namespace {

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
  EXPECT_EQ(at<std::uint32_t>(data, 16 + 4), 1u);
  EXPECT_EQ(at<double>(data, 32 + 8), -0.25);
  EXPECT_EQ(at<double>(data, 32 + 16), 1e300);
  EXPECT_EQ(at<std::uint32_t>(data, 56 + 12), 4u);
  EXPECT_EQ(at<std::uint32_t>(data, 56 + 20), 6u);
}

TEST(JsonTable, AnEmptyTableHasItsColumnsAndNoData) {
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
