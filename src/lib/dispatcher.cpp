/*
 * Routes a named call to its table row and turns the body's result into a reply. Inline bodies run
 * on the calling thread; asynchronous ones become detached coroutines on the runtime that own
 * their Call. Either way a thrown exception becomes failure text. Bodies read arguments through
 * arg<T>, which parses the JSON object once, looks up the key, decodes it by type and refuses text
 * holding a NUL.
 */
#include "dispatcher.hpp"

#include "base64.hpp"
#include "json_writer.hpp"
#include "runtime.hpp"

#include <fmt/format.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <charconv>
#include <memory>

namespace korvane {
namespace {

// The lengths of the shortest and longest names in command_table; a new name outside them is never
// found until these are widened.
constexpr std::size_t kShortestName = 11;
constexpr std::size_t kLongestName = 30;

// Owning the Call keeps the invocation and its respond function alive across every suspension of
// the body; an escaping exception becomes failure text with a fresh job id.
boost::asio::awaitable<void> run_async(std::unique_ptr<Call> call, AsyncBody body) {
  Reply reply;
  try {
    reply = co_await body(*call);
  } catch (...) {
    reply = std::unexpected(job_failure_text(next_job_id(), std::current_exception()));
  }
  call->respond(std::move(reply));
}

// A body that throws (std::bad_alloc under a memory limit, a library's own exception) fails its
// call with the runtime's text instead of ending the process.
Reply run_inline(InlineBody body, Call& call) {
  try {
    return body(call);
  } catch (...) {
    return std::unexpected(job_failure_text(next_job_id(), std::current_exception()));
  }
}

// False for every type; the std::optional specialisation below lets arg tell optional arguments
// from required ones.
template <class T>
struct IsOptional : std::false_type {};

// Only a decoded std::string is checked; every other decoded type passes.
template <class T>
bool holds_nul(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return value.find('\0') != std::string::npos;
  } else {
    return false;
  }
}
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace

Call::Call(Invocation invocation) : invocation_(std::move(invocation)) {}

RawBody Call::take_raw_body() {
  if (auto* raw = std::get_if<RawBody>(&invocation_.payload)) return std::move(*raw);
  return {};
}

// With bytes_reply, four bytes become 8 base64 characters plus two quotes, 10 in all, reserved so
// the string grows once.
std::string Call::byte_array(std::span<const std::uint8_t> bytes) const {
  if (!invocation_.bytes_reply) return json_bytes(bytes);
  std::string out;
  out.reserve(base64_size(bytes.size()) + 2);
  out += '"';
  append_base64(out, bytes);
  out += '"';
  return out;
}

std::string Call::wrap(std::string_view key, std::string_view failure) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command(), failure);
}

std::string Call::missing_text(std::string_view key) const {
  return wrap(key, fmt::format("command {} missing required key {}", command(), key));
}

// Text arguments become paths, hosts, port names and target commands, where the system would
// cut the text at a NUL and act on a prefix the caller did not name.
std::string Call::nul_text(std::string_view key) const {
  return wrap(key, fmt::format("{} must not contain NUL", key));
}

// A raw-bytes payload fails every keyed lookup. Otherwise the object is parsed on the first lookup
// only; a parse failure is kept and repeated, wrapped with each later key.
std::expected<std::optional<std::string_view>, std::string> Call::member(std::string_view key) {
  if (has_raw_body()) {
    return std::unexpected(wrap(
        key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                    command(), key)));
  }
  if (!parsed_) {
    parsed_ = true;
    auto parsed = ArgObject::parse(std::get<std::string>(invocation_.payload));
    if (parsed) {
      object_.emplace(std::move(*parsed));
    } else {
      parse_error_ = std::move(parsed.error());
    }
  }
  if (!object_) return std::unexpected(wrap(key, parse_error_));
  return object_->find(key);
}

std::vector<std::uint8_t>* Call::attachment(std::string_view json) {
  constexpr std::size_t kQuote = 1;
  // Needs a JSON string "__BYTES__:k" with at least one digit, hence prefix plus 3 characters.
  // With three attachments "__BYTES__:2" names the last, while "__BYTES__:3" gives null and the
  // value is then decoded as an ordinary byte array.
  if (invocation_.attachments.empty() || json.size() < kBytesPrefix.size() + 3 ||
      json.front() != '"' || json.back() != '"' ||
      json.substr(kQuote, kBytesPrefix.size()) != kBytesPrefix) {
    return nullptr;
  }
  std::string_view digits = json.substr(kQuote + kBytesPrefix.size());
  digits.remove_suffix(kQuote);
  std::size_t k = 0;
  // from_chars takes no sign or space, and the digits must reach the closing quote, so
  // "__BYTES__:1x" is refused.
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
      k >= invocation_.attachments.size()) {
    return nullptr;
  }
  return &invocation_.attachments[k];
}

template <class T>
std::expected<T, std::string> Call::decode(std::string_view json) {
  if constexpr (std::is_same_v<T, std::string>) {
    return decode_text(json);
  } else if constexpr (std::is_same_v<T, bool>) {
    return decode_bool(json);
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    return decode_u16(json);
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return decode_u32(json);
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return decode_u64(json);
  } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
    // The attached array is moved out of the invocation rather than copied.
    if (auto attached = attachment(json)) return std::move(*attached);
    return decode_bytes(json);
  } else if constexpr (std::is_same_v<T, std::vector<std::uint64_t>>) {
    return decode_u64_list(json);
  } else if constexpr (std::is_same_v<T, boost::json::value>) {
    return decode_value(json);
  } else if constexpr (std::is_same_v<T, Channel>) {
    auto text = decode_text(json);
    if (!text) return std::unexpected(text.error());
    std::string_view rest(*text);
    std::uint64_t id = 0;
    bool named = rest.starts_with(kChannelPrefix);
    if (named) rest.remove_prefix(kChannelPrefix.size());
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    if (!named || rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size()) {
      return std::unexpected(
          fmt::format("invalid channel value `{}`, expected a string in the "
                      "`{}ID` format",
                      *text, kChannelPrefix));
    }
    return Channel(id, std::make_shared<const Channel::Sink>(invocation_.host->channel_sink));
  } else {
    // Depends on T, so compilation fails only when decode is instantiated with an unlisted type.
    static_assert(sizeof(T) == 0, "unsupported argument type");
  }
}

template <class T>
std::expected<T, std::string> Call::arg(std::string_view key) {
  auto raw = member(key);
  if (!raw) return std::unexpected(raw.error());
  // None when the key is absent, its text is empty or whitespace only, or the text is exactly
  // null; anything else must decode.
  if constexpr (IsOptional<T>::value) {
    if (!*raw || (*raw)->find_first_not_of(" \t\r\n") == std::string_view::npos ||
        **raw == "null") {
      return T(std::nullopt);
    }
    auto v = decode<typename T::value_type>(**raw);
    if (!v) return std::unexpected(wrap(key, v.error()));
    // Checked after decoding, so a NUL written as a JSON escape is refused too.
    if (holds_nul(*v)) return std::unexpected(nul_text(key));
    return T(std::move(*v));
  } else {
    if (!*raw) return std::unexpected(missing_text(key));
    auto v = decode<T>(**raw);
    if (!v) return std::unexpected(wrap(key, v.error()));
    if (holds_nul(*v)) return std::unexpected(nul_text(key));
    return v;
  }
}

// arg is defined only here, so these explicit instantiations are the only types commands can
// request; a new type needs a line here and a branch in decode.
#define KORVANE_ARG_TYPE(T)                                                          \
  template std::expected<T, std::string> Call::arg<T>(std::string_view);             \
  template std::expected<std::optional<T>, std::string> Call::arg<std::optional<T>>( \
      std::string_view);
KORVANE_ARG_TYPE(std::string)
KORVANE_ARG_TYPE(bool)
KORVANE_ARG_TYPE(std::uint16_t)
KORVANE_ARG_TYPE(std::uint32_t)
KORVANE_ARG_TYPE(std::uint64_t)
KORVANE_ARG_TYPE(std::vector<std::uint8_t>)
KORVANE_ARG_TYPE(std::vector<std::uint64_t>)
KORVANE_ARG_TYPE(boost::json::value)
KORVANE_ARG_TYPE(Channel)
#undef KORVANE_ARG_TYPE

const CommandRow* find_command(std::span<const CommandRow> table, std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  for (const CommandRow& row : table) {
    if (row.name.size() == name.size() && row.name == name) return &row;
  }
  return nullptr;
}

std::string command_not_found_text(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

// Returns false without replying for an unknown name; otherwise the call is answered here or by
// the task it starts.
bool dispatch_command(std::span<const CommandRow> table, Invocation invocation) {
  const CommandRow* row = find_command(table, invocation.command);
  if (!row) return false;
  // The Call lives on this frame, so an inline body's reply is sent before dispatch_command
  // returns.
  if (auto* body = std::get_if<InlineBody>(&row->body)) {
    Call call(std::move(invocation));
    Reply reply = run_inline(*body, call);
    call.respond(std::move(reply));
    return true;
  }
  // On the heap so it outlives this function; run_async owns it from here.
  auto call = std::make_unique<Call>(std::move(invocation));
  boost::asio::co_spawn(Runtime::get().io(),
                        run_async(std::move(call), std::get<AsyncBody>(row->body)),
                        boost::asio::detached);
  return true;
}

}  // namespace korvane
