#include "shell/delivery_script.hpp"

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
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string js = fmt::format("window.__KORVANE_INTERNALS__.deliverBytes({},'", channel);
  std::size_t head = js.size();
  std::size_t length = (bytes.size() + 2) / 3 * 4;
  js.resize_and_overwrite(head + length + 3, [&](char* p, std::size_t) {
    char* at = p + head;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
      std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
      *at++ = kDigits[v >> 18];
      *at++ = kDigits[v >> 12 & 63];
      *at++ = kDigits[v >> 6 & 63];
      *at++ = kDigits[v & 63];
    }
    if (std::size_t left = bytes.size() - i; left > 0) {
      std::uint32_t v = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
      *at++ = kDigits[v >> 18];
      *at++ = kDigits[v >> 12 & 63];
      *at++ = left == 2 ? kDigits[v >> 6 & 63] : '=';
      *at++ = '=';
    }
    *at++ = '\'';
    *at++ = ')';
    *at++ = ';';
    return static_cast<std::size_t>(at - p);
  });
  return js;
}

}  // namespace korvane::shell
