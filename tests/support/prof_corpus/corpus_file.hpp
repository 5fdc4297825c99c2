// The neutral JSON form of one decode case, as stored in tests/fixtures/prof:
//   {"name", "description", "salvage", "input" (hex), "expected": {"ok": DumpParseResult} or
//   {"err": "text"}}
// `expected` is written exactly as korvane-invoke prints the reply of parse_dump_bytes.
#pragma once

#include "cases.hpp"

#include <string>

namespace korvane::testing {

// What parse_dump gives for the case's input, in the form of `expected`.
std::string decode_reply_json(const DecodeCase& c);

// The case's expected outcome in the form of `expected`.
std::string expected_reply_json(const DecodeCase& c);

// The whole file.
std::string case_file_text(const DecodeCase& c);

}  // namespace korvane::testing
