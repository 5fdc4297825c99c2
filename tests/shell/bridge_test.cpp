/*
 * Drives Bridge from request to reply through a fixture that owns the queue, plugin router, state
 * registry and bridge, and plays the event loop on the test thread. post() builds an authorised
 * request, Bridge::handle takes it with a completion callback, and the fixture drains the
 * OrderedQueue each time its wake callback fires until that callback has run. Every evaluated
 * script is split on newlines into events_, so the order of channel messages, reply deliveries and
 * replies can be compared. The commands in kRows are doubles for channels, large, byte and failing
 * replies and a blocking call; the free tests cover the helpers the bridge builds on.
 */
#include "shell/bridge.hpp"
#include "protocol/largest_sample.hpp"
#include "shell/app_config.hpp"
#include "shell/delivery_script.hpp"

#include "lib/json_writer.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::shell {
namespace {

// Every request from post() carries this origin and this token, and the bridge is built with the
// same pair, so a request passes the caller check only while it keeps both unchanged.
constexpr std::string_view kOrigin = "korvane://localhost";
constexpr std::string_view kToken = "secret";

// Sends `count` numbered messages on `progress`, then answers the count.
Reply emit_inline(Call& call) {
  // Each argument lookup yields an expected; its error is returned as the call's failure, which is
  // how the "invalid args" text in RepliesCarryTheirTextAndStatus reaches the reply.
  auto progress = call.arg<Channel>("progress");
  if (!progress) return std::unexpected(progress.error());
  auto count = call.arg<std::uint64_t>("count");
  if (!count) return std::unexpected(count.error());
  // All messages are sent before the reply value is returned;
  // EveryChannelMessageArrivesInOrderBeforeTheReply checks that the page sees them in that order.
  for (std::uint64_t i = 0; i < *count; ++i) progress->send(std::to_string(i));
  return std::to_string(*count);
}

// Same body as emit_inline, so the two commands differ only in being run as a coroutine by the
// bridge.
boost::asio::awaitable<Reply> emit_async(Call& call) { co_return emit_inline(call); }

// Answers a JSON string of `size` characters in all, quotes included; fails with one when
// `fail` is set.
Reply sized_reply(Call& call) {
  auto size = call.arg<std::uint64_t>("size");
  if (!size) return std::unexpected(size.error());
  auto fail = call.arg<bool>("fail");
  if (!fail) return std::unexpected(fail.error());
  // The two quotes count towards size, so callers pass at least 2: size 2 gives an empty string
  // and the reply "\"\"".
  std::string text(*size - 2, 'x');
  // The failure carries the bare text while success is JSON-quoted; the tests expect a quoted body
  // in both cases, so the bridge quotes error text itself.
  if (*fail) return std::unexpected(text);
  return json_string(text);
}

// An inline command that holds its call until the test opens the gate.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  bool entered = false;
};
// Points at the running test's Gate only while
// CallsRunOffTheEventLoopOneAfterAnotherInArrivalOrder runs; gated dereferences it, so
// gated_inline must not be called while it is null.
Gate* gate = nullptr;

Reply gated(Call&) {
  std::unique_lock lock(gate->mutex);
  // Setting entered and notifying under the mutex means the test's wait for entered cannot miss
  // the signal; the same condition variable then carries the test's open signal back.
  gate->entered = true;
  gate->opened.notify_all();
  gate->opened.wait(lock, [] { return gate->open; });
  return "\"gated\"";
}

// Answers the `head` and `tail` byte arrays joined, as a byte result.
Reply join_bytes(Call& call) {
  auto head = call.arg<std::vector<std::uint8_t>>("head");
  if (!head) return std::unexpected(head.error());
  auto tail = call.arg<std::vector<std::uint8_t>>("tail");
  if (!tail) return std::unexpected(tail.error());
  head->insert(head->end(), tail->begin(), tail->end());
  // byte_array encodes the result in the form the caller asked for; the base64 test builds its
  // expected text the same way from a Call with bytes_reply set.
  return call.byte_array(*head);
}

// Answers {"count":N,"list":[0,1,...,N-1]}.
Reply counted_list(Call& call) {
  auto count = call.arg<std::uint64_t>("count");
  if (!count) return std::unexpected(count.error());
  std::string list;
  // For count 3, list becomes "0,1,2" and the reply {"count":3,"list":[0,1,2]}.
  for (std::uint64_t i = 0; i < *count; ++i) list += (i ? "," : "") + std::to_string(i);
  return fmt::format(R"({{"count":{},"list":[{}]}})", *count, list);
}

// Answers whether the caller asked for tables.
Reply table_form(Call& call) { return call.table_reply() ? "true" : "false"; }

// dispatch_command looks commands up here by name; "throwing_handler" is caught by the handler
// before it gets here, plugin names such as process.exit go to plugins_, and any other unknown
// name answers "Command ... not found".
constexpr std::array<CommandRow, 7> kRows = {{
    {"counted_list_reply", &counted_list},
    {"table_form_asked", &table_form},
    {"emit_inline_messages", &emit_inline},
    {"emit_async_messages", &emit_async},
    {"sized_reply", &sized_reply},
    {"gated_inline", &gated},
    {"join_byte_arrays", &join_bytes},
}};

// The bridge with a queue drained by the test thread, as the event loop drains it.
class BridgeTest : public testing::Test {
 protected:
  // The queue's first callback is its wake signal and the second evaluates one batch of scripts;
  // both only record, and drain_until does the draining.
  BridgeTest()
      : queue_(
            [this] {
              // The wake may come from another thread, so the flag is set under the mutex before
              // the notify that releases drain_until.
              std::lock_guard lock(mutex_);
              woken_ = true;
              wake_.notify_one();
            },
            [this](const std::string& script) {
              // Counts evaluations, not scripts: a batch of joined scripts adds one.
              ++evaluations_;
              // OrderedQueue joins scripts in a row with '\n', so each line is one script. For
              // "a;\nb;": at 0 the newline is at 2, giving "a;"; at 3 find gives npos, capped to
              // 5, giving "b;"; at 6 the loop stops. The <= bound keeps a last line without
              // newline, and makes an empty script one empty event.
              for (std::size_t at = 0; at <= script.size();) {
                std::size_t end = std::min(script.find('\n', at), script.size());
                events_.push_back(script.substr(at, end - at));
                at = end + 1;
              }
            }),
        plugins_(app_config().grants) {
    // The updater and process plugins are registered so their commands resolve, and the grants
    // from app_config decide which the window "main" may call.
    plugins_.add(updater_plugin({}, std::make_shared<ResourceTable>()));
    plugins_.add(process_plugin("/bin/true", {"korvane"}));
    make_bridge(kMaxIpcBodyBytes);
  }

  void make_bridge(std::size_t max_body_bytes) {
    // The old bridge is destroyed before the new one is made, so two bridges never hold the same
    // queue, plugins and states at once.
    bridge_.reset();
    bridge_ =
        std::make_unique<Bridge>(BridgeSetup{.app_origin = std::string(kOrigin),
                                             .token = std::string(kToken),
                                             .window = "main",
                                             .handler =
                                                 [this](Invocation inv) {
                                                   // Counts calls that got past the bridge's checks;
                                                   // refused requests must leave it unchanged.
                                                   ++dispatched_;
                                                   if (inv.command == "throwing_handler")
                                                     throw std::bad_alloc();
                                                   // Any command but "throwing_handler" goes to the
                                                   // kRows table.
                                                   return dispatch_command(kRows, std::move(inv));
                                                 },
                                             .plugins = &plugins_,
                                             .states = &states_,
                                             .queue = &queue_,
                                             .max_body_bytes = max_body_bytes});
  }

  // Sends one request and drains the queue until its reply has been finished.
  IpcResponse call(IpcRequest request) {
    // done and out live in this frame and the callback takes them by reference, so call must not
    // return before the callback has run, which drain_until ensures.
    bool done = false;
    IpcResponse out;
    bridge_->handle(std::move(request), [&](const IpcResponse& r) {
      out = r;
      done = true;
      // The callback logs "reply" after any scripts already in events_, so the event order shows
      // whether deliveries came before the reply.
      events_.push_back("reply");
    });
    drain_until([&] { return done; });
    return out;
  }

  // Sends one request without waiting; its reply is logged as "reply <label> <body>".
  void send(IpcRequest request, std::string label) {
    // label is captured by copy because the reply may come after send has returned.
    bridge_->handle(std::move(request), [this, label](const IpcResponse& r) {
      events_.push_back(fmt::format("reply {} {}", label, r.body));
    });
  }

  template <class Done>
  void drain_until(Done done) {
    // done is tested before any wait, so a condition already met returns at once. A wake is
    // consumed by clearing woken_, and the mutex is released before draining so a wake from
    // another thread during the drain is kept for the next round.
    while (!done()) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return woken_; });
      woken_ = false;
      lock.unlock();
      queue_.drain();
    }
  }

  // An authorised JSON POST to /__ipc/<command> with no reply channel, reply form or byte arrays;
  // tests change single fields to reach each path.
  static IpcRequest post(std::string command, std::string body) {
    return {.method = "POST",
            .path = "/__ipc/" + command,
            .origin = std::string(kOrigin),
            .token = std::string(kToken),
            .content_type = "application/json",
            .reply_channel = "",
            .reply_form = "",
            .bytes_lengths = "",
            .reply_as_text = false,
            .body = {body.begin(), body.end()}};
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  OrderedQueue queue_;
  PluginRouter plugins_;
  StateRegistry states_;
  std::unique_ptr<Bridge> bridge_;
  std::vector<std::string> events_;  // each delivery script, and "reply"
  int evaluations_ = 0;
  int dispatched_ = 0;
};

TEST_F(BridgeTest, EveryChannelMessageArrivesInOrderBeforeTheReply) {
  constexpr int kCount = 20000;
  for (std::string command : {"emit_inline_messages", "emit_async_messages"}) {
    events_.clear();
    // "__CHANNEL__:7" names channel 7 as the progress argument, so each message must arrive as its
    // own delivery script for channel 7.
    IpcResponse r =
        call(post(command, fmt::format(R"({{"progress":"__CHANNEL__:7","count":{}}})", kCount)));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, std::to_string(kCount));
    // kCount messages and one reply: any message lost, merged or delivered after the reply fails
    // here.
    ASSERT_EQ(events_.size(), kCount + 1u) << command;
    for (int i = 0; i < kCount; ++i)
      ASSERT_EQ(events_[i], delivery_script(7, std::to_string(i))) << command;
    EXPECT_EQ(events_.back(), "reply");
  }
}

// The event-loop thread only hands calls over: a command that takes its time leaves the window
// free, and the calls after it still start in the order they came, each after the one before.
TEST_F(BridgeTest, CallsRunOffTheEventLoopOneAfterAnotherInArrivalOrder) {
  Gate held;
  gate = &held;
  // Four calls are sent without waiting: a blocking inline call, an inline call, a plugin call
  // refused by the grants and an asynchronous call.
  send(post("gated_inline", "{}"), "gated");
  send(post("emit_inline_messages", R"({"progress":"__CHANNEL__:4","count":1})"), "inline");
  send(post("process.exit", "{}"), "plugin");
  send(post("emit_async_messages", R"({"progress":"__CHANNEL__:3","count":2})"), "async");
  {
    // handle() returned with the gated command still running.
    std::unique_lock lock(held.mutex);
    // Waiting until gated_inline has entered shows handle() returned while it still runs on
    // another thread; nothing else may have been delivered meanwhile.
    held.opened.wait(lock, [&] { return held.entered; });
    EXPECT_TRUE(events_.empty());
    held.open = true;
    held.opened.notify_all();
  }
  // Seven events: the gated reply, one inline message and its reply, the plugin refusal, two
  // asynchronous messages and their reply.
  drain_until([&] { return events_.size() == 7; });
  std::vector<std::string> in_order, async;
  const std::string async_first = delivery_script(3, "0");
  for (const std::string& e : events_) {
    // Asynchronous events are picked out by the delivery script's text up to its first comma,
    // which names channel 3; they are checked apart, in their own order, while all the rest must
    // keep arrival order.
    bool on_3 = e.starts_with(async_first.substr(0, async_first.find(',')));
    (on_3 || e.starts_with("reply async") ? async : in_order).push_back(e);
  }
  EXPECT_THAT(
      in_order,
      testing::ElementsAre(
          "reply gated \"gated\"", delivery_script(4, "0"), "reply inline 1",
          "reply plugin " + json_string("Command process.exit is not allowed for window main")));
  EXPECT_THAT(async, testing::ElementsAre(async_first, delivery_script(3, "1"), "reply async 2"));
  // The asynchronous call started only after the inline call before it had answered.
  EXPECT_GT(std::ranges::find(events_, async_first) - events_.begin(),
            std::ranges::find(events_, "reply inline 1") - events_.begin());
  gate = nullptr;
}

// A failure while a call is handed over ends that call, not the process or the lane.
TEST_F(BridgeTest, AThrowingHandOverFailsItsCallOnly) {
  // The bad_alloc thrown during hand-over becomes a 400 reply naming the exception, rather than
  // ending the process.
  IpcResponse r = call(post("throwing_handler", "{}"));
  EXPECT_EQ(r.status, 400);
  EXPECT_THAT(r.body,
              testing::MatchesRegex(R"("task [0-9]+ panicked with message \\"std::bad_alloc\\"")"));
  // A call after the failure still gets its answer, so the lane goes on working.
  EXPECT_EQ(call(post("sized_reply", R"({"size":2,"fail":false})")).body, "\"\"");
}

TEST_F(BridgeTest, BodiesOverTheCapAreRefusedBeforeDispatch) {
  const std::string body = R"({"size":2,"fail":false})";
  // The cap is set to exactly this 23-byte body: it passes, one more byte is refused with 413, and
  // dispatched_ staying at 1 shows the refusal comes before the handler.
  make_bridge(body.size());
  EXPECT_EQ(call(post("sized_reply", body)).status, 200);
  IpcResponse r = call(post("sized_reply", body + " "));
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(r.body, json_string("IPC call refused: the request body is larger than 23 bytes"));
  EXPECT_EQ(dispatched_, 1);
}

TEST_F(BridgeTest, CallersOtherThanTheAppsTopFrameAreRefusedBeforeDispatch) {
  struct Case {
    std::string origin, token, text;
  } cases[] = {
      {"https://evil.example", std::string(kToken),
       "IPC call refused: origin 'https://evil.example' is not the application's"},
      {"", std::string(kToken), "IPC call refused: origin 'none' is not the application's"},
      {"korvane://localhost.evil.example", std::string(kToken),
       "IPC call refused: origin 'korvane://localhost.evil.example' is not the application's"},
      {std::string(kOrigin), "", "IPC call refused: the caller is not the application's top frame"},
      {std::string(kOrigin), "secreT",
       "IPC call refused: the caller is not the application's top frame"},
  };
  // The origin is matched whole, so a host that merely starts with the app's name is refused, and
  // an empty one is reported as 'none'; the token is matched exactly, so a change of case fails
  // too.
  for (const Case& c : cases) {
    IpcRequest request = post("emit_inline_messages", R"({"progress":"__CHANNEL__:1","count":1})");
    request.origin = c.origin;
    request.token = c.token;
    IpcResponse r = call(std::move(request));
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.body, json_string(c.text));
  }
  EXPECT_EQ(dispatched_, 0);
}

TEST_F(BridgeTest, RepliesCarryTheirTextAndStatus) {
  struct Case {
    IpcRequest request;
    int status;
    std::string body;
  } cases[] = {
      {post("emit_inlin%65_messages", R"({"progress":"__CHANNEL__:1","count":0})"), 200, "0"},
      {post("no_such_command", "{}"), 400, json_string("Command no_such_command not found")},
      {post("emit_inline_messages", ""), 400,
       json_string("invalid args `progress` for command `emit_inline_messages`: command "
                   "emit_inline_messages missing required key progress")},
      {post("process.exit", R"({"code":3})"), 400,
       json_string("Command process.exit is not allowed for window main")},
      {post("process.kill", "{}"), 400, json_string("Command process.kill not found")},
      {post("updater.download_and_install", R"({"rid":7})"), 400,
       json_string("Resource 7 is not held by this window")},
      {post("window.set_title", "{}"), 400, json_string("Command window.set_title not found")},
  };
  // The other cases: an unknown command, an empty body missing a required key, a plugin command
  // that is not granted, one that does not exist, a resource id this window does not hold and a
  // plugin that does not exist, all answered with 400.
  for (Case& c : cases) {
    std::string path = c.request.path;
    IpcResponse r = call(std::move(c.request));
    EXPECT_EQ(r.status, c.status) << path;
    EXPECT_EQ(r.body, c.body) << path;
  }
  IpcRequest get = post("emit_inline_messages", "{}");
  get.method = "GET";
  // Any method other than POST is refused with 405.
  EXPECT_EQ(call(std::move(get)).status, 405);
}

TEST_F(BridgeTest, LargeRepliesTravelOnTheCallsReplyChannel) {
  // A reply of exactly kLargeReplyBytes goes on the reply channel and one byte less stays in the
  // body; without a channel header even a large reply stays in the body, and failures follow the
  // same rule with status 400.
  const std::size_t large = kLargeReplyBytes, small = kLargeReplyBytes - 1;
  struct Case {
    std::size_t size;
    bool fail;
    std::string reply_channel;
    bool on_channel;
  } cases[] = {
      {large, false, "42", true}, {large, true, "42", true}, {small, false, "42", false},
      {small, true, "42", false}, {large, false, "", false},
  };
  for (const Case& c : cases) {
    events_.clear();
    IpcRequest request =
        post("sized_reply", fmt::format(R"({{"size":{},"fail":{}}})", c.size, c.fail));
    request.reply_channel = c.reply_channel;
    IpcResponse r = call(std::move(request));
    std::string label =
        fmt::format("size {} fail {} channel '{}'", c.size, c.fail, c.reply_channel);
    EXPECT_EQ(r.status, c.fail ? 400 : 200) << label;
    std::string value = json_string(std::string(c.size - 2, 'x'));
    // A reply on the channel leaves the body empty and marks the response with the reply header,
    // and its delivery script comes before the reply event.
    if (c.on_channel) {
      EXPECT_EQ(r.body, "") << label;
      EXPECT_THAT(r.headers, testing::Contains(std::pair<std::string, std::string>(
                                 std::string(kReplyHeader), std::string(kReplyOnChannel))))
          << label;
      EXPECT_THAT(events_, testing::ElementsAre(delivery_script(42, value), "reply")) << label;
    } else {
      EXPECT_EQ(r.body, value) << label;
      EXPECT_TRUE(r.headers.empty()) << label;
      EXPECT_THAT(events_, testing::ElementsAre("reply")) << label;
    }
  }
  // The channel header must be a plain unsigned decimal that fits 64 bits: a letter, a sign, a
  // trailing space and 2^64, one past the largest value, are each refused.
  for (std::string header : {"x", "-1", "42 ", "18446744073709551616"}) {
    IpcRequest request = post("sized_reply", R"({"size":2,"fail":false})");
    request.reply_channel = header;
    IpcResponse r = call(std::move(request));
    EXPECT_EQ(r.status, 400) << header;
    EXPECT_EQ(r.body, json_string(fmt::format(
                          "IPC call refused: reply channel '{}' is not a channel id", header)));
  }
}

// Raw bytes follow the JSON in the body; the lengths header gives each array's length in order,
// and "__BYTES__:i" stands for the i-th. In "0,2" array 0 is empty and array 1 holds 7,8; "0" is
// one empty array used twice. Lengths summing past the bytes, a non-number or an empty entry
// refuse the call.
TEST_F(BridgeTest, ByteArraysMayFollowTheJsonArguments) {
  struct Case {
    std::string json, lengths, bytes;
    int status;
    std::string body;
  } cases[] = {
      {R"({"head":"__BYTES__:0","tail":"__BYTES__:1"})", "2,1", "\x01\x02\xff", 200, "[1,2,255]"},
      {R"({"head":"__BYTES__:1","tail":[9]})", "0,2", "\x07\x08", 200, "[7,8,9]"},
      {R"({"head":"__BYTES__:0","tail":"__BYTES__:0"})", "0", "", 200, "[]"},
      // A name without its array is a plain string, refused as any string would be.
      {R"({"head":"__BYTES__:2","tail":[]})", "1,1", "\x01\x02", 400,
       json_string("invalid args `head` for command `join_byte_arrays`: invalid type: string "
                   "\"__BYTES__:2\", expected a sequence")},
      {R"({"head":[],"tail":[]})", "20,4", "\x01\x02", 400,
       json_string("IPC call refused: byte-array lengths '20,4' do not fit the body")},
      {R"({"head":[],"tail":[]})", "1,x", "\x01\x02", 400,
       json_string("IPC call refused: byte-array lengths '1,x' do not fit the body")},
      {R"({"head":[],"tail":[]})", "1,", "\x01", 400,
       json_string("IPC call refused: byte-array lengths '1,' do not fit the body")},
  };
  for (const Case& c : cases) {
    IpcRequest request = post("join_byte_arrays", c.json + c.bytes);
    request.bytes_lengths = c.lengths;
    IpcResponse r = call(std::move(request));
    EXPECT_EQ(r.status, c.status) << c.json << " " << c.lengths;
    EXPECT_EQ(r.body, c.body) << c.json << " " << c.lengths;
  }
}

TEST_F(BridgeTest, AByteResultTravelsAsBase64WhenTheCallerAsksForBytes) {
  // kLargeReplyBytes bytes make the joined result large enough for channel 5; i * 7 wraps modulo
  // 256, so the bytes vary.
  std::vector<std::uint8_t> head(kLargeReplyBytes);
  for (std::size_t i = 0; i < head.size(); ++i) head[i] = static_cast<std::uint8_t>(i * 7);
  std::string args = fmt::format(R"({{"head":{},"tail":[1]}})", json_bytes(head));
  std::vector<std::uint8_t> joined = head;
  joined.push_back(1);
  Invocation taking_bytes;
  taking_bytes.bytes_reply = true;
  // A Call with bytes_reply set gives the expected encoding of the joined bytes in the bytes form.
  Call as_bytes(std::move(taking_bytes));
  struct Case {
    std::string args, form, script, body;
  } cases[] = {
      {args, "bytes", delivery_script(5, as_bytes.byte_array(joined)), ""},
      {args, "", delivery_script(5, json_bytes(joined)), ""},
      // A small one stays in the response, in the form asked for.
      {R"({"head":[102,111],"tail":[111]})", "bytes", "", R"("Zm9v")"},
      {R"({"head":[102,111],"tail":[111]})", "", "", "[102,111,111]"},
  };
  // Large results go on the channel as bytes or as a JSON number list by the form asked; small
  // ones stay in the body in the same two forms.
  for (const Case& c : cases) {
    events_.clear();
    IpcRequest request = post("join_byte_arrays", c.args);
    request.reply_channel = "5";
    request.reply_form = c.form;
    IpcResponse r = call(std::move(request));
    EXPECT_EQ(r.status, 200) << c.form;
    EXPECT_EQ(r.body, c.body) << c.form;
    if (c.script.empty()) {
      EXPECT_THAT(events_, testing::ElementsAre("reply")) << c.form;
    } else {
      EXPECT_THAT(events_, testing::ElementsAre(c.script, "reply")) << c.form;
    }
  }
}

// The text inside each piece's literal, unescaped.
std::string piece_text(std::string_view script) {
  auto open = script.find('\'');
  auto close = script.rfind('\'');
  std::string out;
  for (std::size_t i = open + 1; i < close; ++i) {
    char c = script[i];
    if (c == '\\') {
      char e = script[++i];
      out += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      out += c;
    }
  }
  return out;
}

TEST(TextPieceScripts, CutTheTextIntoEscapedPiecesNeverInsideAUtf8Sequence) {
  // "é" is two bytes and "€" three: with pieces of 4 bytes, some cuts would fall inside them.
  const std::string text = "\"a'\\\n\r\u00e9\u20ac\u20ac\u00e9b\"";
  // Pieces of at least 4 bytes, on channel 3, followed by one deliverParsed script that ends the
  // reply.
  auto scripts = text_piece_scripts(3, text, 4);
  ASSERT_GE(scripts.size(), 3u);
  EXPECT_EQ(scripts.back(), "window.__KORVANE_INTERNALS__.deliverParsed(3);");
  std::string joined;
  for (std::size_t i = 0; i + 1 < scripts.size(); ++i) {
    ASSERT_TRUE(scripts[i].starts_with("window.__KORVANE_INTERNALS__.deliverText(3,'")) << i;
    // A raw newline would split the script in two events of the fixture, so line breaks must
    // travel escaped.
    ASSERT_EQ(scripts[i].find('\n'), std::string::npos) << i;
    std::string piece = piece_text(scripts[i]);
    EXPECT_GE(piece.size(), 4u) << i;
    // A byte of the form 10xxxxxx continues a UTF-8 sequence, so no piece may begin with one.
    EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80) << i;
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

TEST_F(BridgeTest, ALongTextReplyReachesThePageInPiecesParsedOnceJoined) {
  // A list of numbers: no object to cut into parts, no long string.
  std::vector<std::uint8_t> head(kReplyPartBytes / 2, 255);
  IpcRequest request =
      post("join_byte_arrays", fmt::format(R"({{"head":{},"tail":[]}})", json_bytes(head)));
  request.reply_channel = "6";
  IpcResponse r = call(std::move(request));
  EXPECT_EQ(r.status, 200);
  // The expected scripts come from text_piece_scripts with the same part size, so the bridge must
  // cut this shape the same way.
  auto pieces = text_piece_scripts(6, json_bytes(head), kReplyPartBytes);
  ASSERT_EQ(pieces.size(), 4u);
  pieces.push_back("reply");
  EXPECT_EQ(events_, pieces);
}

TEST_F(BridgeTest, ALongStringOfALargeReplyTravelsApartUnparsed) {
  // The string holds size - 2 characters, a little over two parts' worth.
  const std::size_t size = kReplyPartBytes * 2 + 10;
  IpcRequest request = post("sized_reply", fmt::format(R"({{"size":{},"fail":false}})", size));
  request.reply_channel = "6";
  IpcResponse r = call(std::move(request));
  EXPECT_EQ(r.status, 200);
  const std::string piece = "window.__KORVANE_INTERNALS__.deliverText(6,'";
  ASSERT_EQ(events_.size(), 7u);
  std::size_t carried = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(events_[i].starts_with(piece)) << i;
    // Each piece is the prefix, the literal and "');", three characters after it; the x's need no
    // escaping, so the literals of the three pieces must add up to the whole string.
    carried += events_[i].size() - piece.size() - 3;
  }
  EXPECT_EQ(carried, size - 2);
  // After the string comes deliverCut, the rest of the reply with the string left empty, which
  // here is just "", and deliverSpliced with the empty path [], the place of a reply that is
  // itself the string.
  EXPECT_THAT(
      std::vector(events_.begin() + 3, events_.end()),
      testing::ElementsAre("window.__KORVANE_INTERNALS__.deliverCut(6);",
                           "window.__KORVANE_INTERNALS__.deliverText(6,'\"\"');",
                           "window.__KORVANE_INTERNALS__.deliverSpliced(6,[[]]);", "reply"));
}

TEST_F(BridgeTest, OnlyTheTableFormTellsTheCommandThatTheCallerTakesTables) {
  // Only "table" turns on table_reply; "bytes" and no form both leave it off.
  for (auto [form, asked] : {std::pair{"table", "true"}, {"bytes", "false"}, {"", "false"}}) {
    IpcRequest request = post("table_form_asked", "{}");
    request.reply_form = form;
    EXPECT_EQ(call(std::move(request)).body, asked) << form;
  }
}

TEST_F(BridgeTest, ACallerThatReadsTextGetsALargeReplyWholeAsTextWhateverItsShape) {
  // An object with a long array, which would otherwise come in parts for the page to join.
  constexpr int kCount = 400000;
  IpcRequest request = post("counted_list_reply", fmt::format(R"({{"count":{}}})", kCount));
  request.reply_channel = "5";
  // reply_as_text makes the whole reply come as text pieces followed by deliverWhole, with no
  // parts for the page to join.
  request.reply_as_text = true;
  IpcResponse r = call(std::move(request));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");
  ASSERT_GE(events_.size(), 3u);
  const std::string piece = "window.__KORVANE_INTERNALS__.deliverText(5,'";
  std::string text;
  for (std::size_t i = 0; i + 2 < events_.size(); ++i) {
    ASSERT_TRUE(events_[i].starts_with(piece)) << events_[i].substr(0, 80);
    // Each literal lies between the prefix and the closing "');"; the digits and punctuation need
    // no escaping, so joined they give the reply text.
    text += events_[i].substr(piece.size(), events_[i].size() - piece.size() - 3);
  }
  std::string list;
  for (int i = 0; i < kCount; ++i) list += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(text, fmt::format(R"({{"count":{},"list":[{}]}})", kCount, list));
  EXPECT_EQ(events_[events_.size() - 2], "window.__KORVANE_INTERNALS__.deliverWhole(5);");
  EXPECT_EQ(events_.back(), "reply");
}

TEST_F(BridgeTest, AnObjectWithALongArrayReachesThePageInPartsOfTheirOwn) {
  constexpr int kCount = 400000;
  IpcRequest request = post("counted_list_reply", fmt::format(R"({{"count":{}}})", kCount));
  request.reply_channel = "9";
  // Counted afresh so that only this call's evaluations are compared below.
  evaluations_ = 0;
  IpcResponse r = call(std::move(request));
  EXPECT_EQ(r.status, 200);
  ASSERT_GE(events_.size(), 4u);
  const std::string part = "window.__KORVANE_INTERNALS__.deliverPart(9,JSON.parse('[";
  std::string list;
  for (std::size_t i = 0; i + 2 < events_.size(); ++i) {
    ASSERT_TRUE(events_[i].starts_with(part)) << events_[i].substr(0, 80);
    std::string_view elements(events_[i]);
    elements.remove_prefix(part.size());
    elements.remove_suffix(std::string_view("]'));").size());
    // Each part carries a slice of the list inside brackets; joined with commas the slices give
    // the whole list.
    list += (list.empty() ? "" : ",") + std::string(elements);
  }
  std::string expected;
  for (int i = 0; i < kCount; ++i) expected += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(
      events_[events_.size() - 2],
      joined_delivery_script(9, fmt::format(R"({{"count":{},"list":[]}})", kCount), "\"list\""));
  EXPECT_EQ(events_.back(), "reply");
  // Each part, and the joined object, is an evaluation of its own.
  EXPECT_EQ(evaluations_, static_cast<int>(events_.size()) - 1);
}

TEST(OrderedQueue, ScriptsInARowRunAsOneEvaluationAndJobsKeepTheirPlace) {
  std::vector<std::string> seen;
  OrderedQueue queue([] {}, [&](const std::string& script) { seen.push_back(script); });
  queue.post_script("a;");
  queue.post_script("b;");
  queue.post([&] { seen.push_back("job"); });
  queue.post_script("c;");
  queue.drain();
  // Scripts posted in a row before a drain are joined with '\n' into one evaluation, a job between
  // them ends the batch, "d;" after the first drain is a batch of its own, and draining an empty
  // queue runs nothing.
  queue.post_script("d;");
  queue.drain();
  queue.drain();
  EXPECT_THAT(seen, testing::ElementsAre("a;\nb;", "job", "c;", "d;"));
}

TEST(DeliveryScript, LongStringsGoFirstThenTheRestWithTheirPlaces) {
  const std::string json = R"({"a":1,"records":{"data":"XXXXXXXX","n":[1]},"s":"Y'YYYYY"})";
  // With a limit of 6, the 8-character and 7-character values are the long strings; keys and short
  // values are not.
  auto strings = long_plain_strings(json, 6);
  const std::string at = "window.__KORVANE_INTERNALS__.";
  // Each long string goes first as text and a cut, in document order, with its single quote
  // escaped; then the rest with those strings left empty, and the key paths that show where each
  // goes back.
  EXPECT_THAT(
      spliced_text_scripts(2, json, strings, 100),
      testing::ElementsAre(at + "deliverText(2,'XXXXXXXX');", at + "deliverCut(2);",
                           at + "deliverText(2,'Y\\'YYYYY');", at + "deliverCut(2);",
                           at + R"(deliverText(2,'{"a":1,"records":{"data":"","n":[1]},"s":""}');)",
                           at + R"(deliverSpliced(2,[["records","data"],["s"]]);)"));
}

TEST(DeliveryScript, CarriesTheJsonAsAStringLiteralForJsonParse) {
  struct Case {
    std::string json, literal;
  } cases[] = {
      {"[1,2]", "[1,2]"},
      {R"({"path":"C:\\fw.elf"})", R"({"path":"C:\\\\fw.elf"})"},
      {R"("it's")", R"("it\'s")"},
      {"[1,\n2\r]", R"([1,\n2\r])"},
      {"\"\xe2\x80\xa8\"", "\"\xe2\x80\xa8\""},
      // Escapes side by side, first and last; other bytes, valid UTF-8 or not, as they are.
      {"\\'\n\r\xc3\xa9\xff\x80\t\r\n'\\", R"(\\\'\n\r)"
                                           "\xc3\xa9\xff\x80\t"
                                           R"(\r\n\'\\)"},
      {"", ""},
  };
  // Backslashes are doubled, quotes and line breaks escaped, while U+2028, tabs and bytes that are
  // not valid UTF-8 pass unchanged, and empty JSON gives an empty literal.
  for (const Case& c : cases) {
    EXPECT_EQ(delivery_script(7, c.json),
              "window.__KORVANE_INTERNALS__.deliver(7,JSON.parse('" + c.literal + "'));")
        << c.json;
  }
}

TEST(SenderOrigin, TheOriginHeaderElseTheReferersOrigin) {
  // A non-empty Origin header wins; otherwise the scheme, host and any port of the Referer are
  // used, and a Referer that does not parse gives an empty origin.
  EXPECT_EQ(sender_origin("https://a.example", "korvane://localhost/index.html"),
            "https://a.example");
  EXPECT_EQ(sender_origin("", "korvane://localhost/index.html"), "korvane://localhost");
  EXPECT_EQ(sender_origin("", "http://localhost:5173/"), "http://localhost:5173");
  EXPECT_EQ(sender_origin("", "korvane://localhost"), "korvane://localhost");
  EXPECT_EQ(sender_origin("", ""), "");
  EXPECT_EQ(sender_origin("", "garbage"), "");
}

TEST(IpcCommand, NamesArePercentDecodedAndOtherPathsAreNotCalls) {
  EXPECT_EQ(ipc_command("/__ipc/parse_dump_bytes"), "parse_dump_bytes");
  EXPECT_EQ(ipc_command("/__ipc/dialog.open"), "dialog.open");
  // A complete escape is decoded, while "%2" at the end is incomplete and kept as written.
  EXPECT_EQ(ipc_command("/__ipc/a%20b%2"), "a b%2");
  // "/__ipc/" is a call with an empty name, but "/__ipc" without the slash is no call at all.
  EXPECT_EQ(ipc_command("/__ipc/"), "");
  EXPECT_EQ(ipc_command("/__ipc"), std::nullopt);
  EXPECT_EQ(ipc_command("/index.html"), std::nullopt);
}

TEST(Grants, OnlyTheWindowsGrantedCommandsAreAllowed) {
  const auto& grants = app_config().grants;
  Plugin process = process_plugin("/bin/true", {"korvane"});
  Plugin updater = updater_plugin({}, std::make_shared<ResourceTable>());
  // Grants are per window and per command: "main" may restart but not exit, and another window may
  // not restart.
  EXPECT_TRUE(is_granted(grants, "main", process, "restart"));
  EXPECT_FALSE(is_granted(grants, "main", process, "exit"));
  EXPECT_FALSE(is_granted(grants, "other", process, "restart"));
  // Every command in the updater plugin's default set is granted to "main", and a command outside
  // it is not.
  for (const auto& c : updater.default_set) EXPECT_TRUE(is_granted(grants, "main", updater, c));
  EXPECT_FALSE(is_granted(grants, "main", updater, "uninstall"));
}

TEST(IdleReply, TheLargestSampleTakesTheRoadOfALargeSnapshotsTableReply) {
  const std::string reply = largest_sample_table_reply();
  const auto table = boost::json::parse(reply).at("records").as_object();
  EXPECT_EQ(table.at("count").as_int64(), static_cast<std::int64_t>(kLargestRecordCount));
  // Its table data is carried apart in pieces and put back unparsed, as a real snapshot's is.
  const std::vector<std::string> scripts = large_reply_scripts(kWarmUpChannel, reply);
  ASSERT_GT(scripts.size(), 4u);
  EXPECT_EQ(scripts.back(),
            R"(window.__KORVANE_INTERNALS__.deliverSpliced(0,[["records","data"]]);)");
}

}  // namespace
}  // namespace korvane::shell
