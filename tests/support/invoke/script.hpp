// Script mode of korvane-invoke: one JSON object per line, each a command call, a pause or a
// group of calls started together.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::invoke {

struct ScriptCall {
  std::string command;
  // JSON text of the argument object, or the path of a file whose bytes are the raw body.
  std::variant<std::string, std::string> payload;
  // The call asked for long record lists as tables ("replyForm": "table").
  bool table_reply = false;
  bool raw() const { return payload.index() == 1; }
};

struct ScriptSleep {
  std::uint64_t ms = 0;
};

struct ScriptParallel {
  std::vector<ScriptCall> calls;
};

using ScriptStep = std::variant<ScriptCall, ScriptSleep, ScriptParallel>;

// Reads one script line: {"command": NAME, "args": {...}}, {"command": NAME, "rawFile": PATH}
// (either with "replyForm": "table" when it may),
// {"sleepMs": N} or {"parallel": [call, ...]}. The error says what is wrong with the line.
std::expected<ScriptStep, std::string> parse_script_line(std::string_view line);

}  // namespace korvane::invoke
