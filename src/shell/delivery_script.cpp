#include "shell/delivery_script.hpp"

#include "lib/base64.hpp"

#include <fmt/format.h>

namespace korvane::shell {
namespace {

// `function(channel,JSON.parse('json')` and `tail`: the JSON in a string literal.
std::string json_call(std::string_view function, std::uint64_t channel, std::string_view json,
                      std::string_view tail) {
  std::string js =
      fmt::format("window.__KORVANE_INTERNALS__.{}({},JSON.parse('", function, channel);
  js.reserve(js.size() + json.size() + json.size() / 64 + tail.size() + 4);
  for (char c : json) {
    switch (c) {
      case '\\':
        js += "\\\\";
        break;
      case '\'':
        js += "\\'";
        break;
      case '\n':
        js += "\\n";
        break;
      case '\r':
        js += "\\r";
        break;
      default:
        js += c;
    }
  }
  js += "')";
  js += tail;
  return js;
}

}  // namespace

std::string delivery_script(std::uint64_t channel, std::string_view json) {
  return json_call("deliver", channel, json, ");");
}

std::string part_delivery_script(std::uint64_t channel, std::string_view array_json) {
  return json_call("deliverPart", channel, array_json, ");");
}

std::string joined_delivery_script(std::uint64_t channel, std::string_view object_json,
                                   std::string_view key_literal) {
  // A JSON string literal is a script string literal as well.
  return json_call("deliverJoined", channel, object_json, fmt::format(",{});", key_literal));
}

std::string bytes_delivery_script(std::uint64_t channel, std::span<const std::uint8_t> bytes) {
  std::string js = fmt::format("window.__KORVANE_INTERNALS__.deliverBytes({},'", channel);
  js.reserve(js.size() + (bytes.size() + 2) / 3 * 4 + 3);
  append_base64(js, bytes);
  js += "');";
  return js;
}

}  // namespace korvane::shell
