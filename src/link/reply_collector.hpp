// Collects a target's reply to one request, chunk by chunk, until the reply is known to be
// complete or the deadline passes. The serial and TCP links differ only in how a chunk is read
// and in the words of their failures.
#pragma once

#include "lib/channel.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Largest reply kept: 4 MiB exactly is accepted, one byte more is refused.
inline constexpr std::size_t kReplyCap = 4 * 1024 * 1024;
inline constexpr std::size_t kReplyChunk = 8192;

// What one read of at most the link's read time-out gave.
struct LinkRead {
  enum class Kind {
    Data,    // `count` bytes arrived (at least one)
    Closed,  // the peer closed the link
    Pause,   // nothing arrived in time (timed out, would block, interrupted)
    Failed,  // any other failure, described by `error`
  };
  Kind kind = Kind::Pause;
  std::size_t count = 0;
  std::string error;

  static LinkRead data(std::size_t count) { return {Kind::Data, count, {}}; }
  static LinkRead closed() { return {Kind::Closed, 0, {}}; }
  static LinkRead pause() { return {Kind::Pause, 0, {}}; }
  static LinkRead failed(std::string error) { return {Kind::Failed, 0, std::move(error)}; }
};

// Reads into the span and waits no longer than the link's read time-out.
using ChunkReader = std::function<LinkRead(std::span<std::uint8_t>)>;

enum class ReplyMode {
  // A snapshot: ends as soon as the first PROF block is complete, with progress per chunk.
  Snapshot,
  // A text reply: ends at the first pause once a line feed has arrived.
  TextLine,
  // Anything: collects until the deadline.
  UntilDeadline,
};

// The link's own failure texts; `read_failed` has one "{}" for the read's description.
struct ReplyTexts {
  std::string_view read_failed;
  std::string_view closed;
  std::string_view too_large;
  std::string_view no_reply;
};

// Collects until the reply ends (by its mode) or `timeout` has passed, then returns every byte
// received; nothing at all by the deadline is the `no_reply` failure. In snapshot mode one
// progress message per chunk goes to `progress` when given, all before this returns.
std::expected<std::vector<std::uint8_t>, std::string> collect_reply(
    const ChunkReader& read, std::chrono::milliseconds timeout, ReplyMode mode,
    const std::optional<Channel>& progress, const ReplyTexts& texts);

}  // namespace korvane
