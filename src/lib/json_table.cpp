#include "lib/json_table.hpp"

#include "lib/base64.hpp"

#include <bit>

namespace korvane {

// The page reads the columns as typed arrays in its own byte order.
static_assert(std::endian::native == std::endian::little);

std::size_t JsonTable::column(std::string_view key, std::string_view kind, std::size_t size,
                              std::size_t width) {
  columns_.push_back({key, kind, size});
  std::size_t at = (data_.size() + 7) / 8 * 8;
  data_.resize(at + count_ * size * width);
  return at;
}

std::uint32_t JsonTable::intern(std::string_view text) {
  auto [found, added] = index_.try_emplace(text, static_cast<std::uint32_t>(strings_.size()));
  if (added) strings_.push_back(text);
  return found->second;
}

void JsonTable::write(JsonWriter& out) const {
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
  out.key("strings").begin_array();
  for (std::string_view s : strings_) out.value(s);
  out.end_array();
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
