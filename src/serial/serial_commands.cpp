/*
 * Moves each serial command onto a blocking worker so the event loop never waits on the port. Each
 * command checks its arguments on the calling coroutine, then wraps the work in a named job that
 * run_worker hands to run_blocking. Every command except listing takes a shared handle to the one
 * SerialState slot, and its worker locks that slot. Capture and target commands share
 * run_serial_exchange.
 */
#include "serial/serial_commands.hpp"

#include "lib/runtime.hpp"
#include "lib/text_trim.hpp"
#include "serial/port_listing.hpp"
#include "serial/serial_exchange.hpp"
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
  // outcome wraps the job's own expected. An error here means the job threw; an error the job
  // returned passes through untouched inside *outcome.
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

// A worker's empty success becomes the JSON literal null, and its error text is forwarded
// unchanged.
Reply null_reply(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(done.error());
  return "null";
}

constexpr std::string_view kStatusCommand = "prof-status";
constexpr std::string_view kResetCommand = "prof-reset";
// A text command collects until its deadline, so each target command takes about this long to
// answer.
constexpr std::uint64_t kTargetCommandTimeoutMs = 1500;

boost::asio::awaitable<Reply> run_serial_exchange(const Call& call, SerialState::Handle state,
                                                  std::string_view command,
                                                  std::uint64_t timeout_ms,
                                                  std::optional<Channel> progress) {
  // Both bounds are inclusive: 100 and 10000 pass, while 99 or 10001 fail before the port is
  // touched.
  if (timeout_ms < 100 || timeout_ms > 10000) {
    co_return std::unexpected("Serial capture timeout must be between 100 and 10000 ms");
  }
  // command is a view kept by the job, so it must refer to text that outlives the job, as the
  // literals and constants passed in here do.
  auto job = [state = std::move(state), command, timeout = std::chrono::milliseconds(timeout_ms),
              progress = std::move(progress)] {
    return serial_exchange_worker(state, command, timeout, progress);
  };
  auto reply = co_await run_worker(kWorkerFailed, std::move(job));
  if (!reply) co_return std::unexpected(reply.error());
  co_return call.byte_array(*reply);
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
  // A name made only of Unicode white space counts as missing. A name with surrounding spaces
  // still passes and is opened untrimmed.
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
  // There are no arguments, and this succeeds even when no port is open.
  auto job = [handle] { return serial_disconnect_worker(handle); };
  auto done = co_await run_worker(kWorkerFailed, std::move(job));
  co_return null_reply(done);
}

}  // namespace korvane

namespace korvane {

// Both timeoutMs and progress are required. The progress channel is what makes this exchange a
// capture.
boost::asio::awaitable<Reply> serial_capture(Call& call) {
  auto handle = call.state<SerialState>().handle();
  auto timeout_ms = call.arg<std::uint64_t>("timeoutMs");
  if (!timeout_ms) co_return std::unexpected(timeout_ms.error());
  auto progress = call.arg<Channel>("progress");
  if (!progress) co_return std::unexpected(progress.error());
  co_return co_await run_serial_exchange(call, std::move(handle), "prof-dump", *timeout_ms,
                                         std::move(*progress));
}

// Only the two known names pass, compared exactly, so a difference in case or any extra space
// fails the call.
boost::asio::awaitable<Reply> serial_target_command(Call& call) {
  auto handle = call.state<SerialState>().handle();
  auto command = call.arg<std::string>("command");
  if (!command) co_return std::unexpected(command.error());
  // The request carries the program's own text, never the caller's string.
  std::string_view accepted;
  if (*command == kStatusCommand) {
    accepted = kStatusCommand;
  } else if (*command == kResetCommand) {
    accepted = kResetCommand;
  } else {
    co_return std::unexpected("Unsupported target command");
  }
  co_return co_await run_serial_exchange(call, std::move(handle), accepted, kTargetCommandTimeoutMs,
                                         std::nullopt);
}

}  // namespace korvane
