// target_rpc_call through the real dispatcher against a scripted service on loopback.
#include "rpc/rpc_call.hpp"
#include "harness/command_host.hpp"
#include "harness/invoke_script.hpp"
#include "lib/json_writer.hpp"
#include "rpc_peer.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using testing::CommandHost;
using testing::RpcPeer;

std::string call_args(std::string_view host, std::uint16_t port, std::string_view extra = "") {
  // Doubled braces are literal braces for fmt; extra is pasted raw just before the closing brace,
  // so it must start with a comma.
  return fmt::format("{{\"host\":{},\"port\":{},\"method\":\"probe.read\"{}}}", json_string(host),
                     port, extra);
}

// The reply as one comparable text: "ok VALUE" or "err TEXT".
std::string outcome(const Reply& reply) { return reply ? "ok " + *reply : "err " + reply.error(); }

std::string call_peer(RpcPeer& peer, std::string_view extra = "") {
  CommandHost host;
  // A fresh CommandHost for every call, pointed at the peer on the IPv4 loopback.
  return outcome(host.call("target_rpc_call", call_args("127.0.0.1", peer.port(), extra)).reply);
}

TEST(TargetRpc, RequestLineIsCompactWithKeysInByteOrderAtEveryDepth) {
  struct Case {
    std::string extra;
    std::string params;
  };
  // Missing or null params are sent as {}; object keys are sorted by their bytes at every depth
  // ("Z" 0x5A, then "a", then "z", then "é" starting 0xC3), whitespace is dropped, and
  // 18446744073709551615 passes through exactly.
  const Case cases[] = {
      {"", "{}"},
      {",\"params\":null", "{}"},
      {",\"params\":{\"z\":1,\"Z\":2,\"\xC3\xA9\":3,\"a\":{\"y\":[{\"b\":true,\"a\":null}],\"x\":-"
       "1.5}}",
       "{\"Z\":2,\"a\":{\"x\":-1.5,\"y\":[{\"a\":null,\"b\":true}]},\"z\":1,\"\xC3\xA9\":3}"},
      {",\"params\":[ 3, \"two\\n\", {\"b\":1, \"a\":18446744073709551615} ]",
       "[3,\"two\\n\",{\"a\":18446744073709551615,\"b\":1}]"},
      {",\"params\":\"plain\"", "\"plain\""},
  };
  for (const Case& c : cases) {
    RpcPeer peer({"{\"result\":1}\n"});
    EXPECT_EQ(call_peer(peer, c.extra), "ok 1") << c.extra;
    EXPECT_EQ(
        peer.request(),
        "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"probe.read\",\"params\":" + c.params + "}\n")
        << c.extra;
  }
}

TEST(TargetRpc, ResponseGivesResultErrorOrTheWholeValue) {
  struct Case {
    std::vector<std::string> chunks;
    std::string expected;
  };
  // A reply keeps the service's key order, unlike the sorted request; an error member wins over a
  // result, and a value with neither, or any non-object, comes back whole.
  const Case cases[] = {
      {{"{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"b\":1,\"a\":[1,2.5,\"\xE2\x82\xAC\"]}}\n"},
       "ok {\"b\":1,\"a\":[1,2.5,\"\xE2\x82\xAC\"]}"},
      {{"{\"result\":null,\"id\":1}\n"}, "ok null"},
      {{"{\"result\":5,\"error\":{\"message\":\"Method not found\",\"code\":-32601}}\n"},
       "err Target RPC error: {\"message\":\"Method not found\",\"code\":-32601}"},
      {{"{\"error\":null}\n"}, "err Target RPC error: null"},
      {{"{\"id\":1,\"jsonrpc\":\"2.0\"}\n"}, "ok {\"id\":1,\"jsonrpc\":\"2.0\"}"},
      {{"[1,{\"result\":2}]\n"}, "ok [1,{\"result\":2}]"},
      {{"\"text\"\n"}, "ok \"text\""},
      {{"-42\n"}, "ok -42"},
      {{"false\n"}, "ok false"},
      {{"null\n"}, "ok null"},
      // Blanks and a CR around the value; a no-break space counts as blank too.
      {{" \t{\"result\":7}\xC2\xA0\r\n"}, "ok 7"},
      // Only the first line counts.
      {{"{\"result\":1}\n{\"result\":2}\n"}, "ok 1"},
      // A line in pieces is read up to its line feed; one without a line feed up to the end.
      {{"{\"res", "ult\":", "[9]}", "\n"}, "ok [9]"},
      {{"{\"result\":3}"}, "ok 3"},
      // A service that closes without answering, or answers with something else.
      {{}, "err Invalid JSON-RPC response: the response is empty"},
      {{" \r\n"}, "err Invalid JSON-RPC response: the response is empty"},
      {{"{result:1}\n"}, "err Invalid JSON-RPC response: syntax error"},
      {{"1 2\n"}, "err Invalid JSON-RPC response: extra data"},
      {{"{\"result\":\n"}, "err Invalid JSON-RPC response: incomplete JSON"},
      {{"{\"result\":1e400}\n"}, "err Invalid JSON-RPC response: number out of range"},
      {{"\"\xFF\"\n"}, "err Socket read error: stream did not contain valid UTF-8"},
      {{"\"\xC3", "\xA9\"\n"}, "ok \"\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    RpcPeer peer(c.chunks);
    EXPECT_EQ(call_peer(peer), c.expected) << (c.chunks.empty() ? "" : c.chunks.front());
  }
}

TEST(TargetRpc, ResponseLineBeyondTheCapIsRefused) {
  // A line of kRpcResponseCap spaces with more bytes after it passes the cap before any line feed
  // arrives.
  RpcPeer peer({std::string(kRpcResponseCap, ' '), "1\n"});
  EXPECT_EQ(call_peer(peer), "err Socket read error: response line longer than 16777216 bytes");
}

TEST(TargetRpc, ServiceThatNeverAnswersTimesOut) {
  // Hold keeps the connection open without sending a line feed, so the per-read 2000 ms limit ends
  // the call.
  RpcPeer peer({"{\"result\""}, RpcPeer::Ending::Hold);
  EXPECT_EQ(call_peer(peer), "err Socket read error: no data within 2000 ms");
}

// A peer that keeps trickling bytes without a line feed never lets a single read time out;
// the call's own deadline ends it.
TEST(TargetRpc, TricklingServiceMeetsTheCallsDeadline) {
  RpcPeer peer(std::vector<std::string>(40, "{"), RpcPeer::Ending::Hold);
  auto address = "127.0.0.1";
  // This calls execute_target_rpc directly, to set a 300 ms deadline that the command path does
  // not expose.
  EXPECT_EQ(execute_target_rpc(address, peer.port(), "probe.read", std::nullopt,
                               std::chrono::milliseconds(300)),
            std::unexpected(std::string("Socket read error: no complete response within 300 ms")));
}

TEST(TargetRpc, RefusedConnectionNamesTheAddress) {
  const std::uint16_t port = RpcPeer::closed_port();
  CommandHost host;
  // The error names the address and port that refused the connection.
  EXPECT_EQ(outcome(host.call("target_rpc_call", call_args("127.0.0.1", port)).reply),
            fmt::format("err TCP connection failed to 127.0.0.1:{}: Connection refused", port));
}

TEST(TargetRpc, HostMustBeAnAddressLiteral) {
  struct Case {
    std::string host;
    std::string reason;
  };
  const std::string v4 = "not an IPv4 address literal (names are not looked up)";
  const Case cases[] = {
      {"localhost", v4},
      {"", v4},
      {"127.0.0.01", v4},
      {"127.1", v4},
      {"127.0.0.1:80", "an IPv6 address must be written in square brackets"},
      {"::1", "an IPv6 address must be written in square brackets"},
      {"[::1", "an IPv6 address ends with ']' before the port"},
      {"[]", "an IPv6 address ends with ']' before the port"},
      {"[localhost]", "not an IPv6 address literal"},
      {"[fe80::1%lo]", "not an IPv6 address literal"},
      {"[127.0.0.1]", "not an IPv6 address literal"},
  };
  CommandHost host;
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(host.call("target_rpc_call", call_args(c.host, 8080)).reply),
              fmt::format("err Invalid socket address '{}:8080': {}", c.host, c.reason));
  }
}

TEST(TargetRpc, ArgumentsOutOfRangeAreRefusedByDecoding) {
  CommandHost host;
  // Port 65536 does not fit a u16 and fails at argument decoding.
  EXPECT_EQ(outcome(host.call("target_rpc_call",
                              "{\"host\":\"127.0.0.1\",\"port\":65536,\"method\":\"m\"}")
                        .reply),
            "err invalid args `port` for command `target_rpc_call`: invalid value: integer "
            "`65536`, expected u16");
  // 1e999 in params fails at decoding as well, so port 1 is never contacted.
  EXPECT_EQ(
      outcome(host.call("target_rpc_call", call_args("127.0.0.1", 1, ",\"params\":[1e999]")).reply),
      "err invalid args `params` for command `target_rpc_call`: number out of range");
}

TEST(TargetRpc, ReachesAServiceOnTheIpv6Loopback) {
  // Skipped rather than failed on machines without an IPv6 loopback.
  if (!RpcPeer::has_ipv6_loopback()) GTEST_SKIP() << "no IPv6 loopback here";
  RpcPeer peer({"{\"result\":\"six\"}\n"}, RpcPeer::Ending::Close, RpcPeer::Family::V6);
  CommandHost host;
  EXPECT_EQ(outcome(host.call("target_rpc_call", call_args("[::1]", peer.port())).reply),
            "ok \"six\"");
}

TEST(TargetRpc, AnswersThroughKorvaneInvoke) {
  RpcPeer peer({"{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"cycles\":1200}}\n"});
  // Goes through a separate korvane-invoke process; the reply line wraps the result in an ok
  // object and the peer must see params exactly as given.
  auto run =
      testing::invoke_script("{\"command\":\"target_rpc_call\",\"args\":" +
                             call_args("127.0.0.1", peer.port(), ",\"params\":{\"n\":2}") + "}\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.lines, std::vector<std::string>{"{\"ok\":{\"cycles\":1200}}"});
  EXPECT_EQ(peer.request(),
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"probe.read\",\"params\":{\"n\":2}}\n");
}

}  // namespace
}  // namespace korvane
