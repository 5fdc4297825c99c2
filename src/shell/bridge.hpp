// The page-to-native bridge: a command posted by the page to korvane://localhost/__ipc/<name>
// (JSON arguments, or raw bytes) reaches the dispatcher or a shell plugin; the reply and the
// call's channel messages go back through the one ordered queue.
#pragma once

#include "lib/dispatcher.hpp"
#include "lib/state_registry.hpp"
#include "shell/call_lane.hpp"
#include "shell/ordered_queue.hpp"
#include "shell/plugins.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::shell {

inline constexpr std::string_view kIpcPrefix = "/__ipc/";

// A call may name a channel of its own for its reply. WebKitGTK hands a scheme response to the
// page in small reads (about 7 MB/s), while a script evaluation carries megabytes at once, so a
// reply of at least `kLargeReplyBytes` travels on that channel and the response only says so.
inline constexpr std::string_view kReplyChannelHeader = "X-Korvane-Reply-Channel";
inline constexpr std::string_view kReplyHeader = "X-Korvane-Reply";
inline constexpr std::string_view kReplyOnChannel = "channel";
inline constexpr std::size_t kLargeReplyBytes = 256 * 1024;
// The channel of the start-up sample, which the page lays out once out of sight (the ids it
// hands out for calls start at 1).
inline constexpr std::uint64_t kWarmUpChannel = 0;
// A large reply that is an object with a long array (a snapshot's records) goes in parts of
// about this much text, one script evaluation each: one parse of tens of megabytes would hold
// the page's thread, unpainted, for seconds.
inline constexpr std::size_t kReplyPartBytes = 1024 * 1024;
// A caller that reads the reply as text (a plain fetch of its response) may say so: a large
// reply then travels on the reply channel as text in pieces and is handed over whole, unparsed,
// for the caller to take as the response's text.
inline constexpr std::string_view kReplyTextHeader = "X-Korvane-Reply-Text";
// A caller that expects a byte array may ask for it in bytes form: the command then writes it as
// a string of its base64 (`Call::byte_array`), which the page decodes into a Uint8Array.
inline constexpr std::string_view kReplyFormHeader = "X-Korvane-Reply-Form";
inline constexpr std::string_view kReplyFormBytes = "bytes";
// A caller that rebuilds long record lists from tables asks for this form: a command may then
// write such a list as one table (lib/json_table.hpp), a fraction of its text as objects.
inline constexpr std::string_view kReplyFormTable = "table";
// Byte-array arguments may travel after the JSON text of the arguments, as raw bytes: this
// header lists their lengths in order ("3145812" or "12,0,7"), and the JSON names the k-th one
// with the string "__BYTES__:k" where the argument goes.
inline constexpr std::string_view kBytesHeader = "X-Korvane-Bytes";

// The largest request body the bridge reads. The largest body a user's data makes is the JSON
// array of a 64 MiB watched snapshot (at most four characters per byte) on its way back to
// the decoder; anything beyond that is refused before it reaches a command.
inline constexpr std::size_t kMaxIpcBodyBytes = 4 * 64 * 1024 * 1024 + 1024 * 1024;

struct IpcRequest {
  std::string method;
  std::string path;  // "/__ipc/<command>", possibly percent-encoded
  std::string origin;
  std::string token;
  std::string content_type;
  std::string reply_channel;   // the reply channel header, empty when the call named none
  std::string reply_form;      // the reply form header, empty when the call named none
  std::string bytes_lengths;   // the byte-array header, empty when the arguments are JSON only
  bool reply_as_text = false;  // the call carried the reply text header
  // At most the bridge's cap plus one byte: the reader stops there.
  RawBody body;
};

struct IpcResponse {
  int status = 200;
  std::string body;  // JSON text
  std::vector<std::pair<std::string, std::string>> headers;
};

// The origin a request comes from: its Origin header, which the webview sends with every
// cross-origin call, else the origin of its Referer (same-origin calls carry no Origin).
std::string sender_origin(std::string_view origin_header, std::string_view referer);

// Why a request may not call commands, or none when it may: only the page the shell gave its
// token to, from the app's own origin, is allowed.
std::optional<std::string> refusal(const IpcRequest& request, std::string_view app_origin,
                                   std::string_view token);

// The command named by an IPC path, percent-decoded; none when the path is not an IPC path.
std::optional<std::string> ipc_command(std::string_view path);

// The scripts that hand a large reply to the page on `channel`, one evaluation each: an object
// with a long array in parts of their own; else the JSON text, in pieces of their own when it is
// longer than a part, its strings longer than a part carried apart and never parsed. Empty when
// the reply goes as one message.
std::vector<std::string> large_reply_scripts(std::uint64_t channel, const std::string& json);

using CommandHandler = std::function<bool(Invocation)>;

struct BridgeSetup {
  std::string app_origin;  // "korvane://localhost", or the development server's origin
  std::string token;
  std::string window;  // label of the window whose grants apply
  CommandHandler handler;
  const PluginRouter* plugins;
  StateRegistry* states;
  OrderedQueue* queue;  // channel messages go to the page as scripts through it
  std::size_t max_body_bytes = kMaxIpcBodyBytes;
};

std::string body_too_large_text(std::size_t max_body_bytes);

class Bridge {
 public:
  explicit Bridge(BridgeSetup setup);

  // Event-loop thread; returns at once. The call runs on the bridge's lane, after every call
  // that arrived before it. `finish` runs later on the event-loop thread, from the queue, after
  // every channel message the call sent.
  void handle(IpcRequest request, std::function<void(IpcResponse)> finish);

 private:
  IpcResponse response(int status, std::string body, bool on_channel) const;

  BridgeSetup setup_;
  Host host_;
  // Last, so that it goes first: no call starts on a half-destroyed bridge.
  CallLane lane_;
};

}  // namespace korvane::shell
