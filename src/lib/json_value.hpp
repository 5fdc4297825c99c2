// JSON values that cross into or out of the program as a whole document: parsed strictly and
// written back compactly, with object members either as they came or in byte order of their keys.
#pragma once

#include "json_writer.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace korvane {

// One JSON value (white space around it allowed). A number beyond the range of a double is
// refused instead of being read as an infinity, which has no JSON text to be written back as.
std::expected<boost::json::value, std::string> parse_json_value(std::string_view text);

enum class KeyOrder {
  AsGiven,
  // Ascending by key, compared byte by byte, in every object at every depth.
  Sorted,
};

void write_json_value(JsonWriter& writer, const boost::json::value& value, KeyOrder order);

// The compact JSON text of `value`.
std::string json_text(const boost::json::value& value, KeyOrder order = KeyOrder::AsGiven);

}  // namespace korvane
