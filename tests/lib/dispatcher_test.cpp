/*
 * Tests dispatch_command against a table of probe commands. It checks argument parsing with its
 * exact error texts, throwing bodies, where inline and coroutine bodies run, and run_blocking jobs
 * that poison a Guarded lock. The fixture registers a ProbeState in a StateRegistry, builds a Host
 * on it and calls through an Invocation whose completion callback fulfils a promise. The last test
 * exercises Call::byte_array on its own, without dispatching.
 */
#include "lib/dispatcher.hpp"

#include "lib/guarded.hpp"
#include "lib/json_writer.hpp"
#include "lib/runtime.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace korvane {
namespace {

// Shared through call.state by the failing job and the state reader. The first leaves the lock
// poisoned, and the second observes it.
struct ProbeState {
  Guarded<int> value{0};
};

// Set by the argument probes, so the threading test can compare the body's thread with the
// caller's.
std::thread::id last_body_thread;

// Arguments are parsed in order and the first failure is returned, so a missing `bytes` is
// reported even when `salvage` is also bad.
Reply inline_args(Call& call) {
  last_body_thread = std::this_thread::get_id();
  auto bytes = call.arg<std::vector<std::uint8_t>>("bytes");
  if (!bytes) return std::unexpected(bytes.error());
  auto salvage = call.arg<bool>("salvage");
  if (!salvage) return std::unexpected(salvage.error());
  std::string out;
  JsonWriter(out)
      .begin_object()
      .key("n")
      .value(std::uint64_t{bytes->size()})
      .key("salvage")
      .value(*salvage)
      .end_object();
  return out;
}

boost::asio::awaitable<Reply> async_args(Call& call) {
  last_body_thread = std::this_thread::get_id();
  auto port = call.arg<std::uint16_t>("port");
  if (!port) co_return std::unexpected(port.error());
  // Asking for an optional makes a missing key and a null both give nullopt, as the cases show.
  auto name = call.arg<std::optional<std::string>>("name");
  if (!name) co_return std::unexpected(name.error());
  std::string out;
  JsonWriter w(out);
  w.begin_object().key("port").value(*port).key("name");
  *name ? w.value(**name) : w.null();
  w.end_object();
  co_return out;
}

// A blocking job that fails while it holds the state's lock.
boost::asio::awaitable<Reply> failing_job(Call& call) {
  ProbeState& state = call.state<ProbeState>();
  // The value is set to 1 before throwing, so the lock is held when the exception leaves.
  // run_blocking turns the throw into an error text instead of propagating it.
  auto done = co_await run_blocking([&state]() -> int {
    auto guard = state.value.lock();
    if (!guard) return -1;
    **guard = 1;
    throw std::runtime_error("port exploded");
  });
  // The prefix shows the command can add context to the runtime's text.
  if (!done) co_return std::unexpected("Probe worker failed: " + done.error());
  co_return "null";
}

boost::asio::awaitable<Reply> take_state(Call& call) {
  ProbeState& state = call.state<ProbeState>();
  // Two layers of result: the outer one is the job's failure, and the inner one is the lambda's
  // own answer, an error once the lock is poisoned.
  auto value = co_await run_blocking([&state]() -> std::expected<int, std::string> {
    auto guard = state.value.lock();
    if (!guard) return std::unexpected("Probe state is poisoned");
    return **guard;
  });
  if (!value) co_return std::unexpected(value.error());
  if (!*value) co_return std::unexpected(value->error());
  co_return std::to_string(**value);
}

// Data the task owns stays alive, and is released once, across the blocking job.
boost::asio::awaitable<Reply> owning_job(Call&) {
  auto data = std::make_shared<std::vector<int>>(1000, 7);
  // The job holds its own copy of the pointer, so the vector lives even after the job is moved
  // into run_blocking. The coroutine's copy is why `data` can still be read afterwards: 7 + 7 +
  // 1000 = 1014.
  auto job = [data]() { return (*data)[0] + (*data)[999]; };
  auto sum = co_await run_blocking(std::move(job));
  if (!sum) co_return std::unexpected(sum.error());
  co_return std::to_string(*sum + static_cast<int>(data->size()));
}

// Never reads its arguments, so any payload, even a raw body or invalid JSON, succeeds.
Reply no_args(Call&) { return "null"; }

Reply inline_throws(Call&) { throw std::bad_alloc(); }

boost::asio::awaitable<Reply> async_throws(Call&) {
  throw std::bad_alloc();
  // The co_return makes this a coroutine, so the throw happens inside the coroutine body rather
  // than when the function is called.
  co_return "null";
}

const std::array kTable = {
    CommandRow{"probe_inline_args", &inline_args},
    CommandRow{"probe_async_args", &async_args},
    CommandRow{"probe_failing_job", &failing_job},
    CommandRow{"probe_take_state", &take_state},
    CommandRow{"probe_no_args", &no_args},
    CommandRow{"probe_owning_job", &owning_job},
    CommandRow{"probe_inline_throws", &inline_throws},
    CommandRow{"probe_async_throws", &async_throws},
    // Rows whose names are too short or too long to ever be matched.
    CommandRow{"short_name", &no_args},
    CommandRow{"a_name_of_thirty_one_characters", &no_args},
};

class DispatcherTest : public ::testing::Test {
 protected:
  // Registered before any call, so call.state<ProbeState>() finds it.
  DispatcherTest() { states_.manage(std::make_shared<ProbeState>()); }

  // Dispatches and waits for the reply; nothing when the name was not handled.
  std::optional<Reply> call(std::string name, std::variant<std::string, RawBody> payload) {
    // The callback keeps the promise alive through its copy of the pointer, whichever thread
    // replies.
    auto done = std::make_shared<std::promise<Reply>>();
    Invocation invocation{std::move(name), std::move(payload), &host_,
                          [done](Reply reply) { done->set_value(std::move(reply)); }};
    // An unmatched name never invokes the callback, so waiting here would never end.
    if (!dispatch_command(kTable, std::move(invocation))) return std::nullopt;
    auto future = done->get_future();
    // A body that never replies fails after 10 s instead of blocking the whole run.
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return future.get();
  }

  StateRegistry states_;
  Host host_{states_, [](std::uint64_t, std::string) {}};
};

TEST_F(DispatcherTest, RepliesAndFailureTexts) {
  struct Case {
    std::string command;
    std::variant<std::string, RawBody> payload;
    Reply expected;
  };
  auto err = [](std::string text) -> Reply { return std::unexpected(std::move(text)); };
  // Failures read "invalid args `key` for command `name`: reason". A truncated body fails at its
  // end: `{"port":1,` is 10 characters, hence position 10.
  const std::vector<Case> cases = {
      {"probe_inline_args", R"({"bytes":[1,2,255],"salvage":true})", R"({"n":3,"salvage":true})"},
      {"probe_inline_args", R"({"salvage":false,"bytes":[]})", R"({"n":0,"salvage":false})"},
      {"probe_inline_args", R"({"salvage":true})",
       err("invalid args `bytes` for command `probe_inline_args`: command probe_inline_args "
           "missing required key bytes")},
      {"probe_inline_args", R"({"bytes":[1]})",
       err("invalid args `salvage` for command `probe_inline_args`: command probe_inline_args "
           "missing required key salvage")},
      {"probe_inline_args", R"({"bytes":[1,256],"salvage":true})",
       err("invalid args `bytes` for command `probe_inline_args`: invalid value: integer `256`, "
           "expected u8")},
      {"probe_inline_args", R"({"bytes":[-1],"salvage":true})",
       err("invalid args `bytes` for command `probe_inline_args`: invalid value: integer `-1`, "
           "expected u8")},
      {"probe_inline_args", R"({"bytes":[1.5],"salvage":true})",
       err("invalid args `bytes` for command `probe_inline_args`: invalid type: floating point "
           "`1.5`, expected u8")},
      {"probe_inline_args", R"({"bytes":"AAEC","salvage":true})",
       err("invalid args `bytes` for command `probe_inline_args`: invalid type: string \"AAEC\", "
           "expected a sequence")},
      {"probe_inline_args", R"({"bytes":[],"salvage":1})",
       err("invalid args `salvage` for command `probe_inline_args`: invalid type: integer `1`, "
           "expected a boolean")},
      {"probe_inline_args", R"({"bytes":[],"salvage":null})",
       err("invalid args `salvage` for command `probe_inline_args`: invalid type: null, expected "
           "a boolean")},
      {"probe_inline_args", R"({"bytes":[],"bytes":[1],"salvage":true})",
       err("invalid args `bytes` for command `probe_inline_args`: duplicate field `bytes`")},
      {"probe_inline_args", RawBody{1, 2, 3},
       err("invalid args `bytes` for command `probe_inline_args`: command probe_inline_args "
           "expected a value for key bytes but the IPC call used a bytes payload")},
      {"probe_async_args", R"({"port":65535,"name":"a\"b"})", R"({"port":65535,"name":"a\"b"})"},
      {"probe_async_args", R"({"port":1,"name":null})", R"({"port":1,"name":null})"},
      {"probe_async_args", R"({"port":1})", R"({"port":1,"name":null})"},
      {"probe_async_args", R"({"port":65536})",
       err("invalid args `port` for command `probe_async_args`: invalid value: integer `65536`, "
           "expected u16")},
      {"probe_async_args", R"({"port":"80"})",
       err("invalid args `port` for command `probe_async_args`: invalid type: string \"80\", "
           "expected u16")},
      {"probe_async_args", R"({"port":1,"name":7})",
       err("invalid args `name` for command `probe_async_args`: invalid type: integer `7`, "
           "expected a string")},
      {"probe_async_args", R"({"port":1,)",
       err("invalid args `port` for command `probe_async_args`: EOF while parsing an object at "
           "position 10")},
      // The system would cut a text at its NUL: "127.0.0.1\u0000x" must not reach 127.0.0.1.
      {"probe_async_args", R"({"port":1,"name":"127.0.0.1\u0000x"})",
       err("invalid args `name` for command `probe_async_args`: name must not contain NUL")},
      {"probe_async_args", R"({"port":1,"name":"\u0000"})",
       err("invalid args `name` for command `probe_async_args`: name must not contain NUL")},
      // Every text is UTF-8, with or without escapes, in values and in keys.
      {"probe_async_args", "{\"port\":1,\"name\":\"\xFF\xFE\"}",
       err("invalid args `name` for command `probe_async_args`: string is not valid UTF-8")},
      {"probe_async_args", "{\"port\":1,\"name\":\"\xC3\\n\"}",
       err("invalid args `name` for command `probe_async_args`: string is not valid UTF-8")},
      {"probe_async_args", "{\"port\":1,\"\xED\xA0\x80\":2}",
       err("invalid args `port` for command `probe_async_args`: string is not valid UTF-8 at "
           "position 15")},
      // A command without arguments ignores whatever body it gets.
      {"probe_no_args", RawBody{9}, "null"},
      {"probe_no_args", "not json", "null"},
      {"probe_owning_job", "{}", "1014"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " +
                 (std::holds_alternative<std::string>(c.payload) ? std::get<std::string>(c.payload)
                                                                 : "<raw>"));
    auto reply = call(c.command, c.payload);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, c.expected);
  }
}

// A body that throws, inline or asynchronous, fails its own call only; the next call runs.
TEST_F(DispatcherTest, ThrowingBodiesFailTheirCall) {
  for (std::string name : {"probe_inline_throws", "probe_async_throws"}) {
    SCOPED_TRACE(name);
    auto failed = call(name, "{}");
    ASSERT_TRUE(failed);
    ASSERT_FALSE(failed->has_value());
    EXPECT_THAT(failed->error(),
                ::testing::MatchesRegex(R"(task [0-9]+ panicked with message "std::bad_alloc")"));
    // The dispatcher keeps serving after a throwing body.
    EXPECT_EQ(call("probe_no_args", "{}"), Reply("null"));
  }
}

TEST_F(DispatcherTest, UnknownNamesAreNotHandled) {
  // Matching is exact: case, a trailing space, a prefix and the empty name are all unhandled.
  for (std::string name : {"short_name", "a_name_of_thirty_one_characters", "PROBE_INLINE_ARGS",
                           "probe_inline_args ", "probe_inline_arg", "", "unknown_command"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(call(name, "{}").has_value());
  }
  EXPECT_EQ(command_not_found_text("nope"), "Command nope not found");
}

TEST_F(DispatcherTest, InlineRunsOnCallingThreadAsyncOffIt) {
  // The inline body ran on the thread that called dispatch_command.
  ASSERT_TRUE(call("probe_inline_args", R"({"bytes":[],"salvage":true})"));
  EXPECT_EQ(last_body_thread, std::this_thread::get_id());
  ASSERT_TRUE(call("probe_async_args", R"({"port":1})"));
  // The coroutine body ran on another thread.
  EXPECT_NE(last_body_thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, FailedJobReportsRuntimeTextAndPoisonsItsLock) {
  auto failed = call("probe_failing_job", "{}");
  ASSERT_TRUE(failed);
  ASSERT_FALSE(failed->has_value());
  EXPECT_THAT(failed->error(),
              ::testing::MatchesRegex(
                  R"(Probe worker failed: task [0-9]+ panicked with message "port exploded")"));
  // Two reads show the poisoning persists instead of clearing after the first refusal.
  for (int i = 0; i < 2; ++i) {
    auto later = call("probe_take_state", "{}");
    ASSERT_TRUE(later);
    EXPECT_EQ(*later, Reply(std::unexpected(std::string("Probe state is poisoned"))));
  }
}

TEST(CallByteArray, NumbersOrBase64AsTheCallerTakesThem) {
  struct Case {
    std::string bytes, base64;
  } cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\x01", "//4B"},
  };
  // Only bytes_reply is set; it chooses between a quoted Base64 string and the json_bytes number
  // array.
  auto call_taking = [](bool base64) {
    Invocation invocation;
    invocation.bytes_reply = base64;
    return Call(std::move(invocation));
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    // "foob" is one full 3-byte group and a 1-byte tail, so it gives "Zm9v" plus "Yg==".
    EXPECT_EQ(call_taking(true).byte_array(bytes), "\"" + c.base64 + "\"") << c.base64;
    EXPECT_EQ(call_taking(false).byte_array(bytes), json_bytes(bytes)) << c.base64;
  }
}

}  // namespace
}  // namespace korvane
