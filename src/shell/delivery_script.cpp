#include "shell/delivery_script.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace korvane::shell {
namespace {

// The characters that cannot stand as themselves in a single-quoted script string literal, and
// their escapes.
constexpr std::array<char, 4> kEscaped = {'\\', '\'', '\n', '\r'};
constexpr std::array<std::string_view, 4> kEscapes = {"\\\\", "\\'", "\\n", "\\r"};

// Appends `text` as the inside of a single-quoted script string literal. Most of a large reply
// (base64, numbers) has no character to escape: the next of each is found with a bulk search,
// and the runs between them go in whole.
void append_literal(std::string& js, std::string_view text) {
  auto find = [&](std::size_t k, std::size_t from) {
    return std::min(text.find(kEscaped[k], from), text.size());
  };
  std::array<std::size_t, kEscaped.size()> next{};
  for (std::size_t k = 0; k < next.size(); ++k) next[k] = find(k, 0);
  js.reserve(js.size() + text.size() + text.size() / 64 + 16);
  for (std::size_t run = 0;;) {
    auto k = static_cast<std::size_t>(std::min_element(next.begin(), next.end()) - next.begin());
    js.append(text.substr(run, next[k] - run));
    if (next[k] == text.size()) return;
    js += kEscapes[k];
    run = next[k] + 1;
    next[k] = find(k, run);
  }
}

// `function(channel,JSON.parse('json')` and `tail`: the JSON in a string literal.
std::string json_call(std::string_view function, std::uint64_t channel, std::string_view json,
                      std::string_view tail) {
  std::string js =
      fmt::format("window.__KORVANE_INTERNALS__.{}({},JSON.parse('", function, channel);
  append_literal(js, json);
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

namespace {

// Pieces of about `piece_bytes` of `text`, never cut inside a UTF-8 sequence (each script is text
// of its own), for the page to collect for the channel.
void append_text_pieces(std::vector<std::string>& scripts, std::uint64_t channel,
                        std::string_view text, std::size_t piece_bytes) {
  while (!text.empty()) {
    std::size_t n = std::min(piece_bytes, text.size());
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    std::string js = fmt::format("window.__KORVANE_INTERNALS__.deliverText({},'", channel);
    append_literal(js, text.substr(0, n));
    js += "');";
    scripts.push_back(std::move(js));
    text.remove_prefix(n);
  }
}

}  // namespace

std::vector<std::string> text_piece_scripts(std::uint64_t channel, std::string_view json,
                                            std::size_t piece_bytes, TextEnd end) {
  std::vector<std::string> scripts;
  append_text_pieces(scripts, channel, json, piece_bytes);
  scripts.push_back(fmt::format("window.__KORVANE_INTERNALS__.{}({});",
                                end == TextEnd::Parsed ? "deliverParsed" : "deliverWhole",
                                channel));
  return scripts;
}

std::vector<std::string> spliced_text_scripts(std::uint64_t channel, std::string_view json,
                                              const std::vector<LongString>& strings,
                                              std::size_t piece_bytes) {
  std::vector<std::string> scripts;
  std::string rest;
  // Key literals are JSON strings, and so script strings as well.
  std::string paths = "[";
  std::size_t at = 0;
  for (const LongString& string : strings) {
    append_text_pieces(scripts, channel, string.inside, piece_bytes);
    scripts.push_back(fmt::format("window.__KORVANE_INTERNALS__.deliverCut({});", channel));
    rest.append(json.substr(at, string.begin - at)).append("\"\"");
    at = string.begin + string.inside.size() + 2;
    if (paths.size() > 1) paths += ',';
    paths += string.path;
  }
  rest.append(json.substr(at));
  append_text_pieces(scripts, channel, rest, piece_bytes);
  scripts.push_back(
      fmt::format("window.__KORVANE_INTERNALS__.deliverSpliced({},{}]);", channel, paths));
  return scripts;
}

}  // namespace korvane::shell
