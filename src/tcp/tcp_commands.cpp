/*
 * Implements the four TCP link commands as coroutines: each reads its arguments from the Call,
 * moves the blocking work into a job lambda run by run_blocking, and turns the worker's outcome
 * into a Reply through to_reply. Each worker locks the shared Guarded connection, which holds at
 * most one TcpStream, for its whole run, so no two commands overlap on the same link. Capture and
 * target commands go through exchange, which sends one request line, collects the reply and closes
 * the stream when the failure text marks the link as lost. Byte results come back as a byte array,
 * connect and disconnect as the text null.
 */
#include "tcp/tcp_commands.hpp"

#include "lib/runtime.hpp"
#include "tcp/tcp_exchange.hpp"
#include "tcp/tcp_link.hpp"

#include <fmt/format.h>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kDumpCommand = "prof-dump";
constexpr std::string_view kResetCommand = "prof-reset";
constexpr std::string_view kStatusCommand = "prof-status";
// Fixed time-out for prof-reset and prof-status; it lies inside the 100 to 10000 ms range the
// exchange accepts, while a capture uses the caller's value.
constexpr std::uint64_t kTargetCommandTimeoutMs = 1500;

// Runs one exchange on the open link; a failure that lost the link closes it before the lock
// is released, so no later command sees a dead stream.
std::expected<Bytes, std::string> exchange(TcpState::Connection& state, std::string_view command,
                                           std::uint64_t timeout_ms, TcpReplyMode mode,
                                           const std::optional<Channel>& progress) {
  auto link = state.lock();
  // lock() yields nothing when the guard is poisoned; every worker reports that with the same
  // text.
  if (!link) return std::unexpected(kTcpPoisonedText);
  // The double dereference reaches the stored optional itself, so the reset() below closes the
  // shared connection rather than a copy.
  std::optional<TcpStream>& connection = **link;
  if (!connection) return std::unexpected("TCP socket is not connected");
  auto reply = capture_tcp_response_with_progress(*connection, command, timeout_ms, mode, progress);
  // Only errors that is_tcp_connection_error classifies as a lost link drop the stream; texts such
  // as the no-reply or size-limit ones keep it open for the next command.
  if (!reply && is_tcp_connection_error(reply.error())) connection.reset();
  return reply;
}

// The reply for a worker's outcome; a worker that ended abnormally is reported as such.
template <class T>
Reply to_reply(const Call& call,
               std::expected<std::expected<T, std::string>, std::string> outcome) {
  // Outer error: run_blocking produced no worker result; inner error: the worker's own failure,
  // passed through unchanged.
  if (!outcome) return std::unexpected(fmt::format("TCP worker failed: {}", outcome.error()));
  if (!*outcome) return std::unexpected(std::move(outcome->error()));
  // Byte results become the call's byte array; void results, from connect and disconnect, reply
  // with the text null.
  if constexpr (std::is_same_v<T, Bytes>) {
    return call.byte_array(**outcome);
  } else {
    return "null";
  }
}

}  // namespace

std::expected<void, std::string> tcp_connect_worker(std::shared_ptr<TcpState::Connection> state,
                                                    const std::string& endpoint) {
  auto link = state->lock();
  if (!link) return std::unexpected(kTcpPoisonedText);
  // A live stream is never replaced, so a second connect needs tcp_disconnect first; the lock
  // stays held through resolution, the 1500 ms connect and the probe.
  if (**link) return std::unexpected("Disconnect the current TCP target before connecting");
  auto stream = connect_tcp_endpoint(endpoint);
  if (!stream) return std::unexpected(stream.error());
  (*link)->emplace(std::move(*stream));
  return {};
}

std::expected<void, std::string> tcp_disconnect_worker(
    std::shared_ptr<TcpState::Connection> state) {
  auto link = state->lock();
  if (!link) return std::unexpected(kTcpPoisonedText);
  (*link)->reset();
  return {};
}

std::expected<Bytes, std::string> tcp_capture_worker(std::shared_ptr<TcpState::Connection> state,
                                                     std::uint64_t timeout_ms,
                                                     std::optional<Channel> progress) {
  return exchange(*state, kDumpCommand, timeout_ms, TcpReplyMode::Snapshot, progress);
}

std::expected<Bytes, std::string> tcp_command_worker(std::shared_ptr<TcpState::Connection> state,
                                                     std::string_view command) {
  return exchange(*state, command, kTargetCommandTimeoutMs, TcpReplyMode::Text, std::nullopt);
}

boost::asio::awaitable<Reply> tcp_connect(Call& call) {
  auto endpoint = call.arg<std::string>("endpoint");
  if (!endpoint) co_return std::unexpected(endpoint.error());
  // The job copies the shared_ptr and owns its endpoint string, so it keeps nothing that refers
  // into the Call.
  auto job = [state = call.state<TcpState>().connection, endpoint = std::move(*endpoint)] {
    return tcp_connect_worker(state, endpoint);
  };
  co_return to_reply(call, co_await run_blocking(std::move(job)));
}

boost::asio::awaitable<Reply> tcp_disconnect(Call& call) {
  auto job = [state = call.state<TcpState>().connection] { return tcp_disconnect_worker(state); };
  co_return to_reply(call, co_await run_blocking(std::move(job)));
}

boost::asio::awaitable<Reply> tcp_capture(Call& call) {
  auto timeout_ms = call.arg<std::uint64_t>("timeoutMs");
  if (!timeout_ms) co_return std::unexpected(timeout_ms.error());
  // A missing progress argument fails the call; the value is wrapped in an optional to match the
  // worker's parameter.
  auto progress = call.arg<Channel>("progress");
  if (!progress) co_return std::unexpected(progress.error());
  auto job = [state = call.state<TcpState>().connection, ms = *timeout_ms,
              progress = std::optional<Channel>(std::move(*progress))] {
    return tcp_capture_worker(state, ms, progress);
  };
  co_return to_reply(call, co_await run_blocking(std::move(job)));
}

boost::asio::awaitable<Reply> tcp_target_command(Call& call) {
  auto command = call.arg<std::string>("command");
  if (!command) co_return std::unexpected(command.error());
  // The worker sends the program's own text, never the caller's string.
  std::string_view accepted;
  // Only the two exact strings pass; case variants or added spaces are rejected before any lock is
  // taken.
  if (*command == kResetCommand) {
    accepted = kResetCommand;
  } else if (*command == kStatusCommand) {
    accepted = kStatusCommand;
  } else {
    co_return std::unexpected("Unsupported target command");
  }
  // accepted views a constexpr literal, so the string_view the job captures stays valid after the
  // coroutine's command string is gone.
  auto job = [state = call.state<TcpState>().connection, accepted] {
    return tcp_command_worker(state, accepted);
  };
  co_return to_reply(call, co_await run_blocking(std::move(job)));
}

}  // namespace korvane
