#include "lib/json_table.hpp"

#include "lib/base64.hpp"

#include <algorithm>
#include <bit>

namespace korvane {

// The page reads the columns as typed arrays in its own byte order.
static_assert(std::endian::native == std::endian::little);

void JsonTable::column(std::string_view key, std::string_view kind, std::size_t size,
                       std::size_t width, Fill fill,
                       std::function<void(Rows, std::uint8_t*)> values) {
  std::size_t at = (data_size_ + 7) / 8 * 8;
  columns_.push_back({key, kind, size, at, fill, std::move(values)});
  data_size_ = at + count_ * size * width;
}

void JsonTable::fill() {
  data_.assign(data_size_, 0);
  texts_.reserve(count_ *
                 static_cast<std::size_t>(std::ranges::count(columns_, "str", &Column::kind)));
  for (const Column& c : columns_) {
    if (c.fill == Fill::Whole) c.values({0, count_}, data_.data() + c.at);
  }
  // A block of snapshot records is some 80 KiB: it stays in the cache across the columns.
  constexpr std::size_t kBlockRows = 512;
  for (std::size_t from = 0; from < count_; from += kBlockRows) {
    Rows rows{from, std::min(count_, from + kBlockRows)};
    for (const Column& c : columns_) {
      if (c.fill == Fill::InRows) c.values(rows, data_.data() + c.at);
    }
  }
}

void JsonTable::write(JsonWriter& out) {
  fill();
  out.begin_object();
  out.key("__table__").value(1);
  out.key("count").value(std::uint64_t{count_});
  out.key("columns").begin_array();
  for (const Column& c : columns_) {
    out.begin_object();
    out.key("key").value(c.key);
    out.key("kind").value(c.kind);
    if (c.size != 1) out.key("size").value(std::uint64_t{c.size});
    out.end_object();
  }
  out.end_array();
  // Tens of thousands of short texts: written in one step rather than a call each.
  std::size_t most = 2 + JsonCursor::string_room(texts_.chars()) + 3 * texts_.size();
  out.key("strings").value_with(most, [&](char* at) {
    JsonCursor c(at);
    c.raw("[");
    for (std::size_t n = 0; n < texts_.size(); ++n) {
      if (n > 0) c.raw(",");
      c.string(texts_.text(n));
    }
    c.raw("]");
    return c.end();
  });
  // Megabytes of base64: written in place rather than built and copied.
  out.key("data").value_with(base64_size(data_.size()) + 2, [&](char* at) {
    *at++ = '"';
    at = write_base64(at, data_);
    *at++ = '"';
    return at;
  });
  out.end_object();
}

}  // namespace korvane
