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

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class JsonTable {
 public:
  explicit JsonTable(std::size_t count) : count_(count) {}
  // The text columns' getters write into this table's own index.
  JsonTable(const JsonTable&) = delete;
  JsonTable& operator=(const JsonTable&) = delete;

  // Each adds a column in member order; `get(i)` (or `get(i, k)` for the k-th of `size` values)
  // gives the i-th object's value. The getters are kept and called when the table is written:
  // what they refer to must live until then.
  template <class Get>
  void u32(std::string_view key, Get get) {
    column(key, "u32", 1, sizeof(std::uint32_t), Fill::InRows, [get](Rows rows, std::uint8_t* at) {
      for (std::size_t i = rows.from; i < rows.to; ++i) put<std::uint32_t>(at, i, get(i));
    });
  }
  template <class Get>
  void u32_list(std::string_view key, std::size_t size, Get get) {
    column(key, "u32", size, sizeof(std::uint32_t), Fill::InRows,
           [get, size](Rows rows, std::uint8_t* at) {
             for (std::size_t i = rows.from; i < rows.to; ++i)
               for (std::size_t k = 0; k < size; ++k)
                 put<std::uint32_t>(at, i * size + k, get(i, k));
           });
  }
  template <class Get>
  void f64(std::string_view key, Get get) {
    column(key, "f64", 1, sizeof(double), Fill::InRows, [get](Rows rows, std::uint8_t* at) {
      for (std::size_t i = rows.from; i < rows.to; ++i) put<double>(at, i, get(i));
    });
  }
  template <class Get>
  void text(std::string_view key, Get get) {
    column(key, "str", 1, sizeof(std::uint32_t), Fill::Whole,
           [this, get](Rows rows, std::uint8_t* at) {
             std::array<std::string_view, kTextRun> texts;
             std::array<std::uint32_t, kTextRun> numbers;
             for (std::size_t from = rows.from; from < rows.to; from += kTextRun) {
               std::size_t n = std::min(kTextRun, rows.to - from);
               for (std::size_t k = 0; k < n; ++k) texts[k] = get(from + k);
               texts_.intern(std::span(texts.data(), n), numbers.data());
               std::memcpy(at + from * sizeof(std::uint32_t), numbers.data(),
                           n * sizeof(std::uint32_t));
             }
           });
  }

  // Fills the columns from their getters and writes the table.
  void write(JsonWriter& out);

 private:
  struct Rows {
    std::size_t from, to;
  };
  // Texts are numbered in the order they first appear, column after column, so a text column is
  // filled whole and in member order. Number columns are filled a block of rows at a time, every
  // column over the same rows: the objects are read once while they are in the cache, rather
  // than once a column (a table of snapshot records reads 11 MB of them).
  enum class Fill { Whole, InRows };
  // Texts are numbered a run at a time, while the objects that hold them are in the cache.
  static constexpr std::size_t kTextRun = 256;
  struct Column {
    std::string_view key;
    std::string_view kind;
    std::size_t size;
    std::size_t at;  // where its values start in the data
    Fill fill;
    std::function<void(Rows, std::uint8_t*)> values;  // writes the rows' values from the start
  };

  // Adds a column at the next multiple of 8 bytes of the data.
  void column(std::string_view key, std::string_view kind, std::size_t size, std::size_t width,
              Fill fill, std::function<void(Rows, std::uint8_t*)> values);
  void fill();
  template <class T>
  static void put(std::uint8_t* column, std::size_t index, T value) {
    std::memcpy(column + index * sizeof value, &value, sizeof value);
  }

  std::size_t count_;
  std::vector<Column> columns_;
  std::size_t data_size_ = 0;
  std::vector<std::uint8_t> data_;
  TextIndex texts_;
};

}  // namespace korvane
