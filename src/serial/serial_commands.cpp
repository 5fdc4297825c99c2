#include "serial/serial_commands.hpp"

#include "lib/runtime.hpp"
#include "lib/text_trim.hpp"
#include "serial/port_listing.hpp"
#include "serial/serial_link.hpp"
#include "serial/serial_state.hpp"

#include <fmt/format.h>

namespace korvane {
namespace {

// Runs a blocking job that yields expected<T, std::string>; a job that ends by throwing gives
// `failed_prefix` followed by the runtime's text. Callers pass a named job: g++ 12 frees a
// closure temporary inside a co_await expression twice.
template <class Job>
auto run_worker(std::string_view failed_prefix, Job job)
    -> boost::asio::awaitable<std::invoke_result_t<Job&>> {
  auto outcome = co_await run_blocking(std::move(job));
  if (!outcome) co_return std::unexpected(fmt::format("{}{}", failed_prefix, outcome.error()));
  co_return std::move(*outcome);
}

constexpr std::string_view kWorkerFailed = "Serial worker failed: ";

std::expected<std::vector<SerialPortEntry>, std::string> serial_list_worker() {
  auto ports = enumerate_serial_ports();
  if (!ports)
    return std::unexpected(fmt::format("Cannot enumerate serial ports: {}", ports.error()));
  auto entries = build_serial_port_entries(*ports);
  sort_serial_port_entries(entries);
  return entries;
}

Reply null_reply(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(done.error());
  return "null";
}

}  // namespace

boost::asio::awaitable<Reply> serial_list_ports(Call& /*call*/) {
  auto entries = co_await run_worker("Serial enumeration worker failed: ", serial_list_worker);
  if (!entries) co_return std::unexpected(entries.error());
  co_return serialize_serial_port_list(*entries);
}

boost::asio::awaitable<Reply> serial_connect(Call& call) {
  auto handle = call.state<SerialState>().handle();
  auto port_name = call.arg<std::string>("portName");
  if (!port_name) co_return std::unexpected(port_name.error());
  auto baud_rate = call.arg<std::uint32_t>("baudRate");
  if (!baud_rate) co_return std::unexpected(baud_rate.error());
  if (*baud_rate == 0 || trim_unicode_space(*port_name).empty()) {
    co_return std::unexpected("A serial port and nonzero baud rate are required");
  }
  auto job = [handle, name = std::move(*port_name), baud = *baud_rate] {
    return serial_connect_worker(handle, name, baud);
  };
  auto done = co_await run_worker(kWorkerFailed, std::move(job));
  co_return null_reply(done);
}

boost::asio::awaitable<Reply> serial_disconnect(Call& call) {
  auto handle = call.state<SerialState>().handle();
  auto job = [handle] { return serial_disconnect_worker(handle); };
  auto done = co_await run_worker(kWorkerFailed, std::move(job));
  co_return null_reply(done);
}

}  // namespace korvane
