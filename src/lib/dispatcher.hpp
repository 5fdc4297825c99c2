// The command dispatcher: routes one call from the front end to its command body.
//
// A command row names the command, says whether it runs inline (on the calling thread) or as a
// task on the runtime, and holds the body. Bodies decode their arguments through `Call::arg`
// in the order the command declares them; the first failure ends the call with the wrapped
// decoding text, and the body never sees a half-decoded call.
#pragma once

#include "byte_buffer.hpp"
#include "channel.hpp"
#include "json_args.hpp"
#include "state_registry.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

// A reply: the JSON text of the success value, or the failure's text.
using Reply = std::expected<std::string, std::string>;

// What the host gives every call: the managed state, and the channels it opened.
struct Host {
  StateRegistry& states;
  Channel::Sink channel_sink;
};

using RawBody = ByteBuffer;

struct Invocation {
  std::string command;
  // JSON text of the argument object, or the raw request body.
  std::variant<std::string, RawBody> payload;
  Host* host = nullptr;
  std::function<void(Reply)> respond;
  // Byte arrays that came beside the JSON arguments; the argument "__BYTES__:k" names the k-th.
  std::vector<std::vector<std::uint8_t>> attachments = {};
  // The caller rebuilds long record lists from tables (lib/json_table.hpp): a command whose
  // value holds one may write it as a table.
  bool table_reply = false;
  // The caller takes a byte-array value as its base64 text (`Call::byte_array`).
  bool bytes_reply = false;
};

inline constexpr std::string_view kBytesPrefix = "__BYTES__:";

class Call {
 public:
  explicit Call(Invocation invocation);

  std::string_view command() const { return invocation_.command; }
  bool has_raw_body() const { return std::holds_alternative<RawBody>(invocation_.payload); }
  // The raw request body; empty when the call carried JSON.
  RawBody take_raw_body();

  // Decodes the argument `key`; a text that holds a NUL is refused. T is one of std::string, bool,
  // std::uint16_t, std::uint32_t, std::uint64_t, std::vector<std::uint8_t>,
  // std::vector<std::uint64_t>, boost::json::value or Channel, each optionally wrapped in
  // std::optional (a missing key or null reads as none).
  template <class T>
  std::expected<T, std::string> arg(std::string_view key);

  // Decodes the required argument `key` with a module's own reader of its raw JSON text, for
  // structured arguments; `read` returns std::expected<T, std::string> and its failure text is
  // wrapped like every other decoding failure.
  template <class Read>
  auto arg_with(std::string_view key, Read read) -> decltype(read(std::string_view{})) {
    auto raw = member(key);
    if (!raw) return std::unexpected(raw.error());
    if (!*raw) return std::unexpected(missing_text(key));
    auto value = read(**raw);
    if (!value) return std::unexpected(wrap(key, value.error()));
    return value;
  }

  template <class T>
  T& state() const {
    return invocation_.host->states.get<T>();
  }

  void respond(Reply reply) { invocation_.respond(std::move(reply)); }
  bool table_reply() const { return invocation_.table_reply; }
  // The JSON of a byte-array value: an array of numbers, or for a caller that takes bytes a
  // string of their base64, a third of the text with no numbers to write or parse.
  std::string byte_array(std::span<const std::uint8_t> bytes) const;

 private:
  std::expected<std::optional<std::string_view>, std::string> member(std::string_view key);
  std::string wrap(std::string_view key, std::string_view failure) const;
  std::string missing_text(std::string_view key) const;
  std::string nul_text(std::string_view key) const;
  template <class T>
  std::expected<T, std::string> decode(std::string_view json);
  // The attached byte array that a "__BYTES__:k" string names; null for any other value.
  std::vector<std::uint8_t>* attachment(std::string_view json);

  Invocation invocation_;
  // Parsed on the first keyed argument; a parse failure is kept as its text.
  bool parsed_ = false;
  std::optional<ArgObject> object_;
  std::string parse_error_;
};

enum class Mode { Inline, Async };

using InlineBody = Reply (*)(Call&);
using AsyncBody = boost::asio::awaitable<Reply> (*)(Call&);

struct CommandRow {
  std::string_view name;
  std::variant<InlineBody, AsyncBody> body;

  Mode mode() const {
    return std::holds_alternative<InlineBody>(body) ? Mode::Inline : Mode::Async;
  }
};

// Finds the row for `name` (exact, case-sensitive); names outside 11 to 30 characters are
// rejected before any comparison.
const CommandRow* find_command(std::span<const CommandRow> table, std::string_view name);

// Handles one call: returns false, without replying, when no row has that name (the host then
// answers `command_not_found_text`). Inline rows run and reply before returning; asynchronous
// rows start a detached task on the runtime and return at once.
bool dispatch_command(std::span<const CommandRow> table, Invocation invocation);

std::string command_not_found_text(std::string_view name);

// The table of this program's commands.
std::span<const CommandRow> command_table();

}  // namespace korvane
