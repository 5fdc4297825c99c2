#include "protocol/commands.hpp"

#include "protocol/dump_json.hpp"
#include "protocol/parse_dump.hpp"

namespace korvane {

Reply parse_dump_bytes(Call& call) {
  auto bytes = call.arg<std::vector<std::uint8_t>>("bytes");
  if (!bytes) return std::unexpected(bytes.error());
  auto salvage = call.arg<bool>("salvage");
  if (!salvage) return std::unexpected(salvage.error());
  auto dump = parse_dump(*bytes, *salvage);
  // The argument can be megabytes; it is not needed while the result is written.
  std::vector<std::uint8_t>().swap(*bytes);
  if (!dump) return std::unexpected(std::move(dump.error()));
  return dump_to_json(*dump, call.table_reply() ? RecordForm::Table : RecordForm::Objects);
}

}  // namespace korvane
