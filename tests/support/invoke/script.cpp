/*
 * Turns one script line into a sleep, a parallel group or a single call, using Boost.JSON. A line
 * with sleepMs is a sleep, otherwise a line with parallel is a group, and anything else is a call.
 * Each shape rejects keys it does not know. Errors are plain text, which run_script prefixes with
 * the file name and line number.
 */
#include "script.hpp"

#include <fmt/format.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <initializer_list>

namespace korvane::invoke {
namespace {

namespace json = boost::json;

// Returns an error naming the first key not in `allowed`; an empty object passes.
std::expected<void, std::string> only_keys(const json::object& object,
                                           std::initializer_list<std::string_view> allowed) {
  for (const auto& member : object) {
    if (std::find(allowed.begin(), allowed.end(), member.key()) == allowed.end()) {
      return std::unexpected(fmt::format("unexpected key \"{}\"", std::string_view(member.key())));
    }
  }
  return {};
}

std::expected<ScriptCall, std::string> parse_call(const json::object& object) {
  if (auto keys = only_keys(object, {"command", "args", "rawFile", "replyForm"}); !keys) {
    return std::unexpected(keys.error());
  }
  const json::value* command = object.if_contains("command");
  if (!command) return std::unexpected("expected \"command\", \"sleepMs\" or \"parallel\"");
  if (!command->is_string()) return std::unexpected("\"command\" must be a string");
  // The payload starts as the text {} so that a call without args sends an empty argument object.
  ScriptCall call{std::string(command->get_string()),
                  std::variant<std::string, std::string>(std::in_place_index<0>, "{}")};
  const json::value* args = object.if_contains("args");
  const json::value* raw_file = object.if_contains("rawFile");
  if (args && raw_file) return std::unexpected("\"args\" and \"rawFile\" exclude each other");
  // Any JSON value is accepted here and re-serialized to text; the call carries that text, not the
  // line's original spelling.
  if (args) call.payload.emplace<0>(json::serialize(*args));
  if (raw_file) {
    if (!raw_file->is_string()) return std::unexpected("\"rawFile\" must be a string");
    call.payload.emplace<1>(std::string(raw_file->get_string()));
  }
  if (const json::value* form = object.if_contains("replyForm")) {
    // Only the exact string table is allowed; any other value, a non-string included, is an error.
    if (!form->is_string() || form->get_string() != "table") {
      return std::unexpected("\"replyForm\" must be \"table\"");
    }
    call.table_reply = true;
  }
  return call;
}

}  // namespace

std::expected<ScriptStep, std::string> parse_script_line(std::string_view line) {
  boost::system::error_code ec;
  json::value value = json::parse(line, ec);
  if (ec) return std::unexpected(fmt::format("not JSON: {}", ec.message()));
  if (!value.is_object()) return std::unexpected("not a JSON object");
  const json::object& object = value.get_object();

  if (const json::value* sleep = object.if_contains("sleepMs")) {
    // Because sleepMs is checked first, a line with both sleepMs and command fails here on the
    // unexpected key command.
    if (auto keys = only_keys(object, {"sleepMs"}); !keys) return std::unexpected(keys.error());
    // Accepts any integer JSON value that is not negative; -1 or 2.5 is rejected.
    if (!sleep->is_uint64() && !(sleep->is_int64() && sleep->get_int64() >= 0)) {
      return std::unexpected("\"sleepMs\" must be a non-negative integer");
    }
    return ScriptSleep{sleep->to_number<std::uint64_t>()};
  }
  if (const json::value* parallel = object.if_contains("parallel")) {
    if (auto keys = only_keys(object, {"parallel"}); !keys) return std::unexpected(keys.error());
    if (!parallel->is_array()) return std::unexpected("\"parallel\" must be an array");
    ScriptParallel group;
    // A nested group fails in parse_call with unexpected key "parallel"; an empty array gives a
    // group with no calls.
    for (const json::value& item : parallel->get_array()) {
      if (!item.is_object()) return std::unexpected("every \"parallel\" entry must be an object");
      auto call = parse_call(item.get_object());
      if (!call) return std::unexpected(fmt::format("in \"parallel\": {}", call.error()));
      group.calls.push_back(std::move(*call));
    }
    return group;
  }
  auto call = parse_call(object);
  if (!call) return std::unexpected(call.error());
  return std::move(*call);
}

}  // namespace korvane::invoke
