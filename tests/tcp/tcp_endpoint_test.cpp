/*
 * Table tests for endpoint parsing and connection-error classification. The first test checks
 * accepted inputs by host and port, refused inputs by their exact message, and the label and text
 * of one parsed endpoint. The second checks which error texts count as a lost connection.
 */
#include "tcp/tcp_endpoint.hpp"
#include "tcp/tcp_link.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Each row fails at exactly one step, so the table also pins the order of the checks: blank,
// colon, host, port text, port range.
TEST(TcpEndpoint, ParsesOrRefusesInOrder) {
  // A port of 0 marks a refusal row, where host_or_error holds the expected message. No accepted
  // row can expect port 0, because parsing refuses it.
  struct Case {
    std::string input;
    std::string host_or_error;
    std::uint16_t port = 0;
  };
  const Case cases[] = {
      {"127.0.0.1:4567", "127.0.0.1", 4567},
      {"  tcp://127.0.0.1:4567 \t", "127.0.0.1", 4567},
      {"TCP:// 127.0.0.1:4567", "127.0.0.1", 4567},
      // Only the two exact spellings of the prefix are removed.
      {"Tcp://127.0.0.1:4567", "Tcp://127.0.0.1", 4567},
      {"\u00a0host.example : +0080\u3000", "host.example", 80},
      {"::1:4567", "::1", 4567},
      {"h:65535", "h", 65535},
      {"", "A TCP endpoint (host:port) is required"},
      {" \u2003 ", "A TCP endpoint (host:port) is required"},
      {"tcp://", "Invalid TCP endpoint 'tcp://': expected host:port"},
      {"localhost", "Invalid TCP endpoint 'localhost': expected host:port"},
      {" :4567", "Invalid TCP endpoint ':4567': host is empty"},
      {"tcp:// :4567", "Invalid TCP endpoint 'tcp:// :4567': host is empty"},
      {"h:", "Invalid TCP port '' in 'h:'"},
      {"h:+", "Invalid TCP port '+' in 'h:+'"},
      {"h:++1", "Invalid TCP port '++1' in 'h:++1'"},
      {"h:-1", "Invalid TCP port '-1' in 'h:-1'"},
      {"h:4 567", "Invalid TCP port '4 567' in 'h:4 567'"},
      {"h:65536", "Invalid TCP port '65536' in 'h:65536'"},
      {"h:99999999999999999999",
       "Invalid TCP port '99999999999999999999' in 'h:99999999999999999999'"},
      {"h:0", "TCP port must be between 1 and 65535"},
      {"h:000", "TCP port must be between 1 and 65535"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_tcp_endpoint(c.input);
    // Dereferencing parsed and calling error() are only reached after the ASSERT has confirmed the
    // matching state.
    if (c.port != 0) {
      ASSERT_TRUE(parsed) << c.input << ": " << parsed.error();
      EXPECT_EQ(parsed->host, c.host_or_error) << c.input;
      EXPECT_EQ(parsed->port, c.port) << c.input;
    } else {
      ASSERT_FALSE(parsed) << c.input;
      EXPECT_EQ(parsed.error(), c.host_or_error) << c.input;
    }
  }
  // label rebuilds host:port from parsed values ("007" becomes 7, the blanks around the colon go).
  // text keeps the trimmed input after the prefix, blanks included.
  EXPECT_EQ(parse_tcp_endpoint(" tcp://h : 007 ")->label(), "h:7");
  EXPECT_EQ(parse_tcp_endpoint(" tcp://h : 007 ")->text, "h : 007");
}

TEST(TcpEndpoint, ConnectionErrorTest) {
  struct Case {
    std::string text;
    bool lost;
  };
  // As the rows show, the match ignores letter case ("CANNOT FLUSH x") and needs the whole phrase
  // ("cannot sendx" fails).
  const Case cases[] = {
      {"Cannot clear TCP input: Bad file descriptor", true},
      {"TCP target closed connection", true},
      {"Cannot send prof-dump: Broken pipe", true},
      {"TCP capture read failed: Connection reset by peer", true},
      {"TCP target closed connection during capture", true},
      {"CANNOT FLUSH x", true},
      {"TCP capture timeout must be between 100 and 10000 ms", false},
      {"No telemetry response received from TCP target", false},
      {"TCP capture exceeds 4 MiB", false},
      {"cannot sendx", false},  // the trailing blank is part of the phrase
  };
  // Each row is checked on its own, and the text is printed when it fails.
  for (const Case& c : cases) EXPECT_EQ(is_tcp_connection_error(c.text), c.lost) << c.text;
}

}  // namespace
}  // namespace korvane
