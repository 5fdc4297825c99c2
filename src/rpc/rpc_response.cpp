/*
 * Checks the response line for valid UTF-8, trims surrounding Unicode space, parses the JSON, and
 * picks out the error, the result or the whole value, in that order.
 */
#include "rpc/rpc_response.hpp"

#include "lib/json_value.hpp"
#include "lib/text_trim.hpp"
#include "lib/utf8.hpp"

#include <fmt/format.h>

namespace korvane {

std::expected<std::string, std::string> interpret_rpc_response(std::string_view line) {
  if (!is_valid_utf8(line)) {
    return std::unexpected("Socket read error: stream did not contain valid UTF-8");
  }
  const std::string_view text = trim_unicode_space(line);
  // What a service that closes without answering leaves.
  if (text.empty()) return std::unexpected("Invalid JSON-RPC response: the response is empty");
  auto value = parse_json_value(text);
  if (!value) return std::unexpected(fmt::format("Invalid JSON-RPC response: {}", value.error()));
  // An object with both keys counts as an error; a non-object, or an object with neither key, is
  // returned whole.
  if (const auto* object = value->if_object()) {
    if (const auto* error = object->if_contains("error")) {
      return std::unexpected(fmt::format("Target RPC error: {}", json_text(*error)));
    }
    if (const auto* result = object->if_contains("result")) return json_text(*result);
  }
  return json_text(*value);
}

}  // namespace korvane
