// Running the firmware-symbol commands through the real dispatcher, and reading ELF fixtures.
#pragma once

#include "lib/dispatcher.hpp"
#include "lib/state_registry.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

std::vector<std::uint8_t> read_file(const std::string& path);
std::vector<std::uint8_t> read_fixture(const std::string& name);  // under tests/fixtures/elf
inline RawBody raw_body(const std::vector<std::uint8_t>& bytes) {
  return RawBody(bytes.begin(), bytes.end());
}

// A fresh set of managed states, as after start-up.
struct App {
  App();
  Reply call(const std::string& command, std::variant<std::string, RawBody> payload);
  Reply load(const std::string& fixture) {
    return call("dwarf_load_elf", raw_body(read_fixture(fixture)));
  }
  Reply resolve(std::uint64_t handle, const std::vector<std::uint64_t>& addresses);

  StateRegistry states;
};

// The handle of a successful load.
std::uint64_t handle_of(const Reply& reply);

boost::json::value parse(const Reply& reply);

}  // namespace korvane::test
