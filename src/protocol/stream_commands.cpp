/*
 * Decodes the command's bytes and verifyCrc arguments, returns the first argument failure
 * unchanged, and otherwise returns the decoded stream as JSON text.
 */
#include "protocol/stream_commands.hpp"

#include "protocol/parse_stream.hpp"
#include "protocol/stream_json.hpp"

namespace korvane {

Reply parse_stream_bytes(Call& call) {
  auto bytes = call.arg<std::vector<std::uint8_t>>("bytes");
  if (!bytes) return std::unexpected(bytes.error());
  auto verify_crc = call.arg<bool>("verifyCrc");
  if (!verify_crc) return std::unexpected(verify_crc.error());
  return stream_result_json(parse_stream(*bytes, *verify_crc));
}

}  // namespace korvane
