// Command arguments: the JSON object of one call, split into its members without a document
// model, and the decoders that turn one member into a typed value.
//
// Large arguments (byte arrays of megabytes, address lists) are scanned in place; small ones
// go through Boost.JSON. Failure texts describe the mismatch the way a JSON reader would.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class ArgObject {
 public:
  // Validates `text` as one JSON object and records where each member's value lies. A member
  // name given twice is refused: the caller cannot mean both values.
  static std::expected<ArgObject, std::string> parse(std::string_view text);

  // The raw JSON text of the member's value, or nothing when the member is absent.
  std::optional<std::string_view> find(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string_view>> members_;
};

// Decoders of one raw JSON value. Each returns the reader's description of a mismatch.
std::expected<std::string, std::string> decode_text(std::string_view json);
std::expected<bool, std::string> decode_bool(std::string_view json);
std::expected<std::uint16_t, std::string> decode_u16(std::string_view json);
std::expected<std::uint32_t, std::string> decode_u32(std::string_view json);
std::expected<std::uint64_t, std::string> decode_u64(std::string_view json);
std::expected<std::vector<std::uint8_t>, std::string> decode_bytes(std::string_view json);
std::expected<std::vector<std::uint64_t>, std::string> decode_u64_list(std::string_view json);
std::expected<boost::json::value, std::string> decode_value(std::string_view json);

// How a reader names the kind of a JSON value in a mismatch: `string "abc"`, `integer `-1``,
// `floating point `1.5``, `boolean `true``, `null`, `sequence`, `map`.
std::string describe_json_value(std::string_view json);

}  // namespace korvane
