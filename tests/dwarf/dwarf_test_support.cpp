/*
 * Runs commands through the real dispatcher the way a running host would. Each App owns a state
 * registry filled by register_managed_states, and every call on it shares that registry. call
 * builds an Invocation around a short-lived Host, whose callback ignores its arguments, then
 * blocks on a promise that the respond callback fulfils. resolve sends its arguments as a JSON
 * string body, while parse and handle_of turn a successful reply into JSON and throw on a failed
 * one.
 */
#include "dwarf_test_support.hpp"

#include "lib/managed_states.hpp"

#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>

namespace korvane::test {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing file " + path);
  // Copies the whole stream into the vector; an empty file gives an empty vector rather than an
  // error.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> read_fixture(const std::string& name) {
  return read_file(std::string(KORVANE_FIXTURES) + "/elf/" + name);
}

App::App() { register_managed_states(states); }

Reply App::call(const std::string& command, std::variant<std::string, RawBody> payload) {
  // The host lives for this call only, but states outlives it, so handles from one call stay valid
  // for later calls on the same App.
  Host host{states, [](std::uint64_t, std::string) {}};
  std::promise<Reply> done;
  Invocation invocation;
  invocation.command = command;
  invocation.payload = std::move(payload);
  invocation.host = &host;
  // done is captured by reference, so the reply must arrive before call returns; get() below
  // blocks until respond runs.
  invocation.respond = [&done](Reply reply) { done.set_value(std::move(reply)); };
  if (!dispatch_command(command_table(), std::move(invocation)))
    throw std::runtime_error("no such command");
  return done.get_future().get();
}

Reply App::resolve(std::uint64_t handle, const std::vector<std::uint64_t>& addresses) {
  boost::json::array list;
  for (std::uint64_t a : addresses) list.emplace_back(a);
  boost::json::object args{{"handle", handle}, {"addresses", list}};
  return call("dwarf_resolve_return_addresses", boost::json::serialize(args));
}

std::uint64_t handle_of(const Reply& reply) {
  return boost::json::value_to<std::uint64_t>(parse(reply).at("handle"));
}

boost::json::value parse(const Reply& reply) {
  if (!reply) throw std::runtime_error("command failed: " + reply.error());
  return boost::json::parse(*reply);
}

}  // namespace korvane::test
