// Sends arbitrary text as the argument object of parse_dump_bytes through the real dispatcher:
// every call must get exactly one reply, and a successful reply must be valid JSON.
#include "lib/dispatcher.hpp"

#include <boost/json/parse.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static korvane::StateRegistry states;
  static korvane::Host host{states, [](std::uint64_t, std::string) {}};
  int replies = 0;
  korvane::Reply reply;
  korvane::Invocation call{"parse_dump_bytes",
                           std::string(reinterpret_cast<const char*>(data), size), &host,
                           [&](korvane::Reply r) {
                             ++replies;
                             reply = std::move(r);
                           }};
  if (!korvane::dispatch_command(korvane::command_table(), std::move(call))) std::abort();
  if (replies != 1) std::abort();
  if (reply) {
    boost::system::error_code ec;
    boost::json::parse(*reply, ec);
    if (ec) std::abort();
  }
  return 0;
}
