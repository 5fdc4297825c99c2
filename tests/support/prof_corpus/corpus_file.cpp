/*
 * Turns decode cases into the neutral JSON text of the corpus. The decoder's actual reply and the
 * case's expected outcome both go through reply_json, so the two strings are equal only when the
 * outcomes match. case_file_text embeds the expected form, with the input written as uppercase
 * hex.
 */
#include "corpus_file.hpp"

#include "lib/json_writer.hpp"
#include "protocol/dump_json.hpp"

#include <fmt/format.h>

namespace korvane::testing {
namespace {

std::string reply_json(const std::expected<DumpParseResult, std::string>& reply) {
  // A success is wrapped under "ok" and a failure under "err", with the error text escaped by
  // json_string.
  if (reply) return "{\"ok\":" + dump_to_json(*reply) + "}";
  return "{\"err\":" + json_string(reply.error()) + "}";
}

}  // namespace

std::string decode_reply_json(const DecodeCase& c) {
  return reply_json(parse_dump(c.input, c.salvage));
}

std::string expected_reply_json(const DecodeCase& c) {
  if (const auto* dump = std::get_if<DumpParseResult>(&c.expected)) return reply_json(*dump);
  // The error text is wrapped in std::unexpected so it takes the same path as a failed parse.
  return reply_json(std::unexpected(std::get<std::string>(c.expected)));
}

std::string case_file_text(const DecodeCase& c) {
  std::string input;
  // Two uppercase digits per byte, so bytes 0x0A 0xFF become "0AFF".
  for (std::uint8_t b : c.input) input += fmt::format("{:02X}", b);
  return fmt::format(
      "{{\n  \"name\": {},\n  \"description\": {},\n  \"salvage\": {},\n  \"input\": \"{}\",\n"
      "  \"expected\": {}\n}}\n",
      json_string(c.name), json_string(c.description), c.salvage, input, expected_reply_json(c));
}

}  // namespace korvane::testing
