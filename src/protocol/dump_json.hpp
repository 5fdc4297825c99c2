// The JSON form of a decoded snapshot, with the keys in the order the front end reads them.
#pragma once

#include "lib/json_writer.hpp"
#include "protocol/parse_dump.hpp"

#include <string>

namespace korvane {

// How the records are written: an array of objects, or one table of the same objects
// (lib/json_table.hpp) for a caller that rebuilds them, a fraction of the text.
enum class RecordForm { Objects, Table };

void write_dump_json(JsonWriter& out, const DumpParseResult& dump,
                     RecordForm form = RecordForm::Objects);

std::string dump_to_json(const DumpParseResult& dump, RecordForm form = RecordForm::Objects);

}  // namespace korvane
