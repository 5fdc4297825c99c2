// serial_connect, serial_disconnect and serial_list_ports through the real dispatcher.
#include "serial/port_enumeration.hpp"
#include "serial/serial_state.hpp"

#include "harness/command_host.hpp"
#include "pty_pair.hpp"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <stdexcept>

namespace korvane {
namespace {

using testing::CommandHost;
using testing::PtyPair;

// Builds serial_connect arguments with the name unaltered, so tests can pass blank or
// space-prefixed names.
std::string connect_args(const std::string& name, std::int64_t baud) {
  return boost::json::serialize(boost::json::object{{"portName", name}, {"baudRate", baud}});
}

// True only when the state lock is not poisoned and a port object is installed.
bool port_open(CommandHost& host) {
  auto guard = host.states().get<SerialState>().handle()->lock();
  return guard && **guard != nullptr;
}

// Throwing while the guard is held poisons the serial state; the catch keeps the exception from
// ending the test.
void poison(CommandHost& host) {
  try {
    auto guard = host.states().get<SerialState>().handle()->lock();
    throw std::runtime_error("worker failed while holding the port");
  } catch (const std::runtime_error&) {
  }
}

// Blank means any mix of white space, including the ideographic and no-break spaces. Baud 0 is
// refused with the same text, and no port is open afterwards.
TEST(SerialConnect, RefusesBlankNamesAndZeroBaudBeforeTouchingAnyPort) {
  CommandHost host;
  PtyPair pty;
  for (auto args : {connect_args("", 115200), connect_args("  ", 115200),
                    connect_args("\t\u3000\u00A0", 115200), connect_args(pty.slave_name(), 0)}) {
    EXPECT_EQ(host.call("serial_connect", args).reply,
              std::unexpected("A serial port and nonzero baud rate are required"))
        << args;
  }
  EXPECT_FALSE(port_open(host));
  // A negative baud fails argument decoding as u32 before the command body runs, so the text names
  // the argument.
  EXPECT_EQ(host.call("serial_connect", R"({"portName":"x","baudRate":-1})").reply.error(),
            "invalid args `baudRate` for command `serial_connect`: invalid value: integer `-1`, "
            "expected u32");
}

TEST(SerialConnect, OpenFailuresNameThePortExactlyAsGiven) {
  CommandHost host;
  PtyPair pty;
  // The name is not trimmed: a leading blank makes it another (missing) file.
  EXPECT_EQ(host.call("serial_connect", connect_args(" " + pty.slave_name(), 115200)).reply,
            std::unexpected("Cannot open  " + pty.slave_name() + ": No such file or directory"));
  // /dev/null opens but rejects terminal settings, so the failure text carries that errno message.
  EXPECT_EQ(host.call("serial_connect", connect_args("/dev/null", 9600)).reply,
            std::unexpected("Cannot open /dev/null: Inappropriate ioctl for device"));
  EXPECT_FALSE(port_open(host));
}

TEST(SerialConnect, OnePortAtATimeUntilDisconnect) {
  CommandHost host;
  PtyPair first;
  PtyPair second;
  EXPECT_EQ(host.call("serial_disconnect").reply, "null");  // nothing open: fine
  EXPECT_EQ(host.call("serial_connect", connect_args(first.slave_name(), 115200)).reply, "null");
  EXPECT_EQ(host.call("serial_connect", connect_args(second.slave_name(), 115200)).reply,
            std::unexpected("Disconnect the current serial port before connecting"));
  // The first port is still the open one: what the device sends reaches it.
  {
    // The guard is scoped so that the lock is released before the disconnect call below needs it.
    auto guard = host.states().get<SerialState>().handle()->lock();
    ASSERT_TRUE(guard && **guard);
    first.write({'h', 'i'});
    std::uint8_t buf[8];
    // Reading the two bytes through the held port shows that the refused second connect left the
    // first port in place.
    auto n = (**guard)->read(buf);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 2u);
  }
  EXPECT_EQ(host.call("serial_disconnect").reply, "null");
  EXPECT_FALSE(port_open(host));
  EXPECT_EQ(host.call("serial_connect", connect_args(second.slave_name(), 115200)).reply, "null");
}

TEST(SerialConnect, PoisonedStateRefusesConnectAndDisconnect) {
  CommandHost host;
  PtyPair pty;
  poison(host);
  EXPECT_EQ(host.call("serial_connect", connect_args(pty.slave_name(), 115200)).reply,
            std::unexpected("Serial connection state is poisoned"));
  EXPECT_EQ(host.call("serial_disconnect").reply,
            std::unexpected("Serial connection state is poisoned"));
}

// Compares the command's JSON with a direct enumeration; probeType and vid must be both present or
// both absent.
TEST(SerialListPorts, ListsWhatThisMachineHas) {
  CommandHost host;
  auto reply = host.call("serial_list_ports").reply;
  ASSERT_TRUE(reply) << reply.error();
  auto ports = enumerate_serial_ports();
  ASSERT_TRUE(ports) << ports.error();
  auto parsed = boost::json::parse(*reply);
  const auto& list = parsed.as_array();
  ASSERT_EQ(list.size(), ports->size());
  for (const auto& entry : list) {
    const auto& object = entry.as_object();
    EXPECT_TRUE(object.at("name").is_string());
    EXPECT_TRUE(object.at("label").as_string().starts_with(object.at("name").as_string()));
    EXPECT_EQ(object.contains("probeType"), object.contains("vid"));
  }
  // The list takes no lock: it answers while a worker holds the serial state.
  auto guard = host.states().get<SerialState>().handle()->lock();
  EXPECT_TRUE(host.call("serial_list_ports").reply);
}

}  // namespace
}  // namespace korvane
