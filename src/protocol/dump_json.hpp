// The JSON form of a decoded snapshot, with the keys in the order the front end reads them.
#pragma once

#include "lib/json_writer.hpp"
#include "protocol/parse_dump.hpp"

#include <string>

namespace korvane {

void write_dump_json(JsonWriter& out, const DumpParseResult& dump);

std::string dump_to_json(const DumpParseResult& dump);

}  // namespace korvane
