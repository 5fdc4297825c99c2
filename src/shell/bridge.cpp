/*
 * Turns webview IPC requests into command invocations. handle answers preflights and refuses bad
 * origins, tokens, paths, sizes and channel ids with plain statuses. It then posts the call onto
 * lane_, so calls are handed over in arrival order. Plugin commands move on to the event-loop
 * queue; all other commands become an Invocation for setup_.handler. Command replies go through
 * respond, which posts a large reply to a named channel as scripts before the answer.
 */
#include "shell/bridge.hpp"

#include "lib/json_args.hpp"
#include "lib/json_writer.hpp"
#include "lib/runtime.hpp"
#include "shell/delivery_script.hpp"
#include "shell/reply_parts.hpp"

#include <fmt/format.h>

#include <charconv>
#include <memory>

namespace korvane::shell {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string sender_origin(std::string_view origin_header, std::string_view referer) {
  if (!origin_header.empty()) return std::string(origin_header);
  auto scheme_end = referer.find("://");
  if (scheme_end == std::string_view::npos) return "";
  auto path = referer.find('/', scheme_end + 3);
  return std::string(referer.substr(0, path));
}

std::optional<std::string> refusal(const IpcRequest& request, std::string_view app_origin,
                                   std::string_view token) {
  // Both checks are exact string comparisons, and an empty origin is reported as 'none'.
  if (request.origin != app_origin) {
    return fmt::format("IPC call refused: origin '{}' is not the application's",
                       request.origin.empty() ? "none" : request.origin);
  }
  if (request.token != token) {
    return std::string("IPC call refused: the caller is not the application's top frame");
  }
  return std::nullopt;
}

std::string body_too_large_text(std::size_t max_body_bytes) {
  return fmt::format("IPC call refused: the request body is larger than {} bytes", max_body_bytes);
}

// An escape is decoded only when two hex digits follow the '%'. '%zz' or a trailing '%4' stays
// literal, while 'a%41b' gives 'aAb'. Decoded bytes, '/' and NUL included, are never decoded
// again.
std::optional<std::string> ipc_command(std::string_view path) {
  if (!path.starts_with(kIpcPrefix)) return std::nullopt;
  path.remove_prefix(kIpcPrefix.size());
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    int hi = 0, lo = 0;
    if (path[i] == '%' && i + 2 < path.size() && (hi = hex_digit(path[i + 1])) >= 0 &&
        (lo = hex_digit(path[i + 2])) >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

namespace {

// The reply channel's id, none when the call named none; a header that is not a channel id is
// refused like any other malformed call.
std::expected<std::optional<std::uint64_t>, std::string> reply_channel(std::string_view header) {
  // Only plain digits are accepted, with no sign or spaces, and a value beyond 64 bits is refused
  // as out of range.
  if (header.empty()) return std::nullopt;
  std::uint64_t id = 0;
  auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), id);
  if (ec != std::errc() || end != header.data() + header.size()) {
    return std::unexpected(fmt::format("IPC call refused: reply channel '{}' is not a channel id",
                                       header.substr(0, 32)));
  }
  return id;
}

// Runs one call's hand-over; an exception on the way (a copy of a large body under a memory
// limit, a plugin's own failure) fails that call with the runtime's text instead of ending the
// process.
template <class Run>
void guarded(const std::function<void(Reply)>& respond, Run run) {
  // The catch takes any exception type and replies with the text job_failure_text builds for a
  // fresh job id.
  try {
    run();
  } catch (...) {
    respond(std::unexpected(job_failure_text(next_job_id(), std::current_exception())));
  }
}

// Splits a body that carries byte arrays after its JSON text: the lengths come from the header,
// the JSON is what precedes them.
std::expected<std::pair<std::string, std::vector<std::vector<std::uint8_t>>>, std::string>
split_body(RawBody body, std::string_view header) {
  auto refused = [&] {
    return std::unexpected(fmt::format(
        "IPC call refused: byte-array lengths '{}' do not fit the body", header.substr(0, 64)));
  };
  std::vector<std::size_t> lengths;
  std::size_t total = 0;
  // The loop reads one field more than there are commas, so '3,0,5' gives lengths 3, 0 and 5. An
  // empty header or a trailing comma yields an empty field, which from_chars refuses.
  for (std::size_t at = 0; at <= header.size();) {
    std::size_t end = std::min(header.find(',', at), header.size());
    std::size_t n = 0;
    auto [stop, ec] = std::from_chars(header.data() + at, header.data() + end, n);
    // Each length is checked against what is left of the body, so total never exceeds body.size()
    // and the subtraction below cannot wrap.
    if (ec != std::errc() || stop != header.data() + end || n > body.size() - total)
      return refused();
    lengths.push_back(n);
    total += n;
    at = end + 1;
  }
  // With a 20-byte body and lengths 3 and 5, bytes 0 to 11 are the JSON and the arrays are bytes
  // 12 to 14 and 15 to 19.
  std::size_t json_size = body.size() - total;
  std::pair<std::string, std::vector<std::vector<std::uint8_t>>> out;
  out.first.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(json_size));
  std::size_t at = json_size;
  for (std::size_t n : lengths) {
    auto from = body.begin() + static_cast<std::ptrdiff_t>(at);
    out.second.emplace_back(from, from + static_cast<std::ptrdiff_t>(n));
    at += n;
  }
  return out;
}

}  // namespace

// The first strategy that applies wins: arrays split out by split_reply, then long plain strings
// spliced out, then plain pieces of an oversized text. An empty result means none applied.
std::vector<std::string> large_reply_scripts(std::uint64_t channel, const std::string& json) {
  std::vector<std::string> scripts;
  if (auto parts = split_reply(json, kReplyPartBytes)) {
    for (const std::string& array : parts->arrays) {
      scripts.push_back(part_delivery_script(channel, array));
    }
    scripts.push_back(joined_delivery_script(channel, parts->rest, parts->key));
  } else if (auto strings = long_plain_strings(json, kReplyPartBytes); !strings.empty()) {
    scripts = spliced_text_scripts(channel, json, strings, kReplyPartBytes);
  } else if (json.size() > kReplyPartBytes) {
    scripts = text_piece_scripts(channel, json, kReplyPartBytes);
  }
  return scripts;
}

namespace {

void post_large_reply(OrderedQueue& queue, std::uint64_t channel, const std::string& json,
                      bool as_text) {
  // With as_text, the structural strategies are skipped and the body is only cut into text pieces.
  std::vector<std::string> scripts =
      as_text ? text_piece_scripts(channel, json, kReplyPartBytes, TextEnd::Whole)
              : large_reply_scripts(channel, json);
  if (scripts.empty()) {
    queue.post_script(delivery_script(channel, json));
    return;
  }
  for (std::string& script : scripts) queue.post_evaluation(std::move(script));
}

}  // namespace

Bridge::Bridge(BridgeSetup setup)
    : setup_(std::move(setup)), host_{.states = *setup_.states, .channel_sink = {}} {
  // The script is written on the sender's thread: the event-loop thread only passes it on.
  OrderedQueue* queue = setup_.queue;
  // The sink holds the queue pointer rather than the Bridge, so the queue must outlive every copy
  // of the sink, including those handed to plugins.
  host_.channel_sink = [queue](std::uint64_t id, std::string json) {
    queue->post_script(delivery_script(id, json));
  };
}

IpcResponse Bridge::response(int status, std::string body, bool on_channel) const {
  IpcResponse r{.status = status, .body = std::move(body), .headers = {}};
  // The development server's page is another origin: let it read the replies.
  if (setup_.app_origin != "korvane://localhost") {
    r.headers = {{"Access-Control-Allow-Origin", setup_.app_origin},
                 {"Access-Control-Allow-Methods", "POST"},
                 {"Access-Control-Allow-Headers",
                  fmt::format("Content-Type, X-Korvane-Token, {}, {}, {}, {}", kReplyChannelHeader,
                              kReplyFormHeader, kReplyTextHeader, kBytesHeader)},
                 {"Access-Control-Expose-Headers", std::string(kReplyHeader)}};
  }
  // The marker is added for every origin, so the page can tell a reply sent as scripts from an
  // empty body.
  if (on_channel) r.headers.emplace_back(kReplyHeader, kReplyOnChannel);
  return r;
}

void Bridge::handle(IpcRequest request, std::function<void(IpcResponse)> finish) {
  // The response is built at once, but finish runs from the queue, so even refusals reach the
  // webview in queue order.
  auto answer = [this, finish](int status, std::string body, bool on_channel = false) {
    setup_.queue->post([finish, r = response(status, std::move(body), on_channel)] { finish(r); });
  };
  // A preflight is answered before the token check, since preflights carry no custom headers. A
  // preflight from any other origin falls through to refusal and gets 403.
  if (request.method == "OPTIONS" && request.origin == setup_.app_origin) {
    answer(204, "");
    return;
  }
  if (auto refused = refusal(request, setup_.app_origin, setup_.token)) {
    answer(403, json_string(*refused));
    return;
  }
  auto command = ipc_command(request.path);
  if (request.method != "POST" || !command) {
    answer(405, json_string("IPC calls are POST requests to /__ipc/<command>"));
    return;
  }
  if (request.body.size() > setup_.max_body_bytes) {
    answer(413, json_string(body_too_large_text(setup_.max_body_bytes)));
    return;
  }
  auto channel = reply_channel(request.reply_channel);
  if (!channel) {
    answer(400, json_string(channel.error()));
    return;
  }
  // The channel message is queued before the response, so the page has the value when the
  // response tells it where to look (a large reply's text, parsed a frame later, soon after).
  bool bytes_reply = request.reply_form == kReplyFormBytes;
  bool table_reply = request.reply_form == kReplyFormTable;
  // respond holds copies of answer and the channel id, so it stays usable after handle returns. An
  // error reply becomes a JSON string with status 400.
  auto respond = [this, answer, channel = *channel, as_text = request.reply_as_text](Reply reply) {
    int status = reply ? 200 : 400;
    std::string body = reply ? std::move(*reply) : json_string(reply.error());
    if (channel && body.size() >= kLargeReplyBytes) {
      post_large_reply(*setup_.queue, *channel, body, as_text);
      answer(status, "", true);
    } else {
      answer(status, std::move(body));
    }
  };
  bool raw = request.content_type.starts_with("application/octet-stream");
  // The hand-over runs after handle has returned, and the body and lengths move into the task.
  lane_.post([this, command = std::move(*command), raw, table_reply, bytes_reply,
              body = std::move(request.body), lengths = std::move(request.bytes_lengths), answer,
              respond]() mutable {
    guarded(respond, [&] {
      if (PluginRouter::is_plugin_command(command)) {
        // Plugins show dialogs and windows: they run on the event-loop thread, still after
        // every call that arrived before them.
        std::string args =
            raw || body.empty() ? std::string("{}") : std::string(body.begin(), body.end());
        setup_.queue->post([this, command = std::move(command), args = std::move(args), respond] {
          // This runs later on the queue, outside the outer try, so it needs its own guard.
          guarded(respond, [&] {
            setup_.plugins->route(setup_.window, {.command = command,
                                                  .args = args,
                                                  .respond = respond,
                                                  .channel_sink = host_.channel_sink});
          });
        });
        return;
      }
      Invocation invocation{.command = command,
                            .payload = {},
                            .host = &host_,
                            .respond = respond,
                            .table_reply = table_reply,
                            .bytes_reply = bytes_reply};
      // A raw body ignores any lengths header and is passed on as its bytes, and an empty non-raw
      // body becomes '{}'.
      if (!lengths.empty() && !raw) {
        auto split = split_body(std::move(body), lengths);
        if (!split) {
          // A split failure is answered directly, without respond, so it never goes to the reply
          // channel.
          answer(400, json_string(split.error()));
          return;
        }
        invocation.payload = std::move(split->first);
        invocation.attachments = std::move(split->second);
      } else if (raw) {
        invocation.payload = std::move(body);
      } else if (body.empty()) {
        invocation.payload = std::string("{}");
      } else {
        invocation.payload = std::string(body.begin(), body.end());
      }
      // A false return means the handler knows no command of that name, so the call is answered
      // here as not found.
      if (!setup_.handler(std::move(invocation))) {
        respond(std::unexpected(command_not_found_text(command)));
      }
    });
  });
}

}  // namespace korvane::shell
