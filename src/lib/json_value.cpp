/*
 * Parses whole JSON documents with Boost.JSON, refusing any that hold a double that is not finite,
 * and writes Boost.JSON values back through JsonWriter. write_json_value recurses through arrays
 * and objects and hands each object to write_object, which either keeps the members' order or
 * sorts them by key, depending on KeyOrder. json_text wraps this to return a string.
 */
#include "lib/json_value.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane {
namespace {

// Searches every depth, so an infinity inside a nested array or an object member is found as well
// as one at the top.
bool holds_non_finite(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::double_:
      return !std::isfinite(value.get_double());
    case boost::json::kind::array:
      return std::ranges::any_of(value.get_array(), holds_non_finite);
    case boost::json::kind::object:
      return std::ranges::any_of(
          value.get_object(), [](const auto& member) { return holds_non_finite(member.value()); });
    default:
      return false;
  }
}

void write_object(JsonWriter& writer, const boost::json::object& object, KeyOrder order) {
  // Pointers to the members are what gets sorted, so the object itself is neither copied nor
  // changed.
  std::vector<const boost::json::key_value_pair*> members;
  members.reserve(object.size());
  for (const auto& member : object) members.push_back(&member);
  if (order == KeyOrder::Sorted) {
    // string_view compares through char_traits<char>, that is memcmp: unsigned bytes.
    std::ranges::sort(members, {}, [](const auto* m) { return std::string_view(m->key()); });
  }
  writer.begin_object();
  for (const auto* member : members) {
    writer.key(member->key());
    // Passing order down sorts nested objects as well.
    write_json_value(writer, member->value(), order);
  }
  writer.end_object();
}

}  // namespace

std::expected<boost::json::value, std::string> parse_json_value(std::string_view text) {
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(text, ec);
  // The error_code overload reports failure instead of throwing.
  if (ec) return std::unexpected(ec.message());
  if (holds_non_finite(value)) return std::unexpected("number out of range");
  return value;
}

void write_json_value(JsonWriter& writer, const boost::json::value& value, KeyOrder order) {
  switch (value.kind()) {
    case boost::json::kind::null:
      writer.null();
      break;
    case boost::json::kind::bool_:
      writer.value(value.get_bool());
      break;
    case boost::json::kind::int64:
      writer.value(value.get_int64());
      break;
    case boost::json::kind::uint64:
      writer.value(value.get_uint64());
      break;
    case boost::json::kind::double_:
      writer.value(value.get_double());
      break;
    case boost::json::kind::string:
      writer.value(std::string_view(value.get_string()));
      break;
    case boost::json::kind::array:
      writer.begin_array();
      for (const auto& element : value.get_array()) write_json_value(writer, element, order);
      writer.end_array();
      break;
    case boost::json::kind::object:
      write_object(writer, value.get_object(), order);
      break;
  }
}

std::string json_text(const boost::json::value& value, KeyOrder order) {
  std::string out;
  JsonWriter writer(out);
  write_json_value(writer, value, order);
  return out;
}

}  // namespace korvane
