// A long list of objects that share their members, written as one table: the member names
// once, each member's values as one column of binary numbers, the texts once each. A page
// takes a table of 65,535 snapshot records as a fraction of the JSON text of the same objects,
// and rebuilds the same objects from it (ui/platform/replyTables.ts).
//
// The table is a JSON object:
//   {"__table__":1,"count":N,
//    "columns":[{"key":"fnAddress","kind":"u32"},{"key":"buckets","kind":"u32","size":8},...],
//    "strings":["text", ...],
//    "data":"<base64>"}
// Column kinds: "u32" (unsigned 32-bit), "f64" (a double; one that is not finite reads as null,
// as in JSON), "str" (an unsigned 32-bit index into "strings"). A column with a "size" holds
// that many values per object, which read as an array of that length. Each column is
// `count * size` little-endian values in object order, starting at a multiple of 8 bytes.
#pragma once

#include "lib/json_writer.hpp"
#include "lib/text_index.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class JsonTable {
 public:
  explicit JsonTable(std::size_t count) : count_(count) {}

  // Each adds a column in member order; `get(i)` (or `get(i, k)` for the k-th of `size` values)
  // gives the i-th object's value.
  template <class Get>
  void u32(std::string_view key, Get get) {
    std::size_t at = column(key, "u32", 1, sizeof(std::uint32_t));
    for (std::size_t i = 0; i < count_; ++i) at = put<std::uint32_t>(at, get(i));
  }
  template <class Get>
  void u32_list(std::string_view key, std::size_t size, Get get) {
    std::size_t at = column(key, "u32", size, sizeof(std::uint32_t));
    for (std::size_t i = 0; i < count_; ++i)
      for (std::size_t k = 0; k < size; ++k) at = put<std::uint32_t>(at, get(i, k));
  }
  template <class Get>
  void f64(std::string_view key, Get get) {
    std::size_t at = column(key, "f64", 1, sizeof(double));
    for (std::size_t i = 0; i < count_; ++i) at = put<double>(at, get(i));
  }
  template <class Get>
  void text(std::string_view key, Get get) {
    std::size_t at = column(key, "str", 1, sizeof(std::uint32_t));
    for (std::size_t i = 0; i < count_; ++i) at = put<std::uint32_t>(at, texts_.intern(get(i)));
  }

  void write(JsonWriter& out) const;

 private:
  struct Column {
    std::string_view key;
    std::string_view kind;
    std::size_t size;
  };

  // Room for one column at the next multiple of 8 bytes; returns where it starts.
  std::size_t column(std::string_view key, std::string_view kind, std::size_t size,
                     std::size_t width);
  template <class T>
  std::size_t put(std::size_t at, T value) {
    std::memcpy(data_.data() + at, &value, sizeof value);
    return at + sizeof value;
  }

  std::size_t count_;
  std::vector<Column> columns_;
  std::vector<std::uint8_t> data_;
  TextIndex texts_;
};

}  // namespace korvane
