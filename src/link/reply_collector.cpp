/*
 * Reads chunks into a reused buffer and appends them until the mode's end condition, a link
 * failure, the size cap or the deadline. In snapshot mode the PROF extent search is updated after
 * every chunk and progress is reported.
 */
#include "link/reply_collector.hpp"

#include "link/capture_progress.hpp"
#include "protocol/prof_extent.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace korvane {
namespace {

void send_progress(const std::optional<Channel>& progress, const CaptureProgress& message) {
  if (!progress) return;
  // A message that cannot be delivered is dropped; the capture itself goes on.
  try {
    progress->send(serialize_capture_progress(message));
  } catch (const std::exception&) {
  }
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> collect_reply(
    const ChunkReader& read, std::chrono::milliseconds timeout, ReplyMode mode,
    const std::optional<Channel>& progress, const ReplyTexts& texts) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> chunk(kReplyChunk);
  DumpExtentSearch extent_search;
  bool line_feed = false;

  // The deadline is checked only between reads, so a call can run past it by up to one read
  // time-out.
  while (Clock::now() < deadline) {
    LinkRead r = read(chunk);
    switch (r.kind) {
      case LinkRead::Kind::Pause:
        // In text mode a pause ends the reply only after a line feed has arrived; any other pause
        // just reads again.
        if (mode == ReplyMode::TextLine && line_feed) return received;
        continue;
      case LinkRead::Kind::Failed:
        return std::unexpected(fmt::format(fmt::runtime(texts.read_failed), r.error));
      case LinkRead::Kind::Closed:
        return std::unexpected(std::string(texts.closed));
      case LinkRead::Kind::Data:
        break;
    }
    // The received bytes never exceed kReplyCap, so the subtraction cannot wrap. A reply of
    // exactly kReplyCap bytes still passes.
    if (r.count > kReplyCap - received.size()) return std::unexpected(std::string(texts.too_large));
    auto fresh = std::span(chunk).first(r.count);
    received.insert(received.end(), fresh.begin(), fresh.end());
    if (mode == ReplyMode::TextLine) {
      line_feed = line_feed || std::find(fresh.begin(), fresh.end(), '\n') != fresh.end();
    }
    if (mode != ReplyMode::Snapshot) continue;

    std::optional<DumpExtent> extent = extent_search.update(received);
    std::optional<std::uint64_t> expected;
    if (extent) expected = extent->end();
    send_progress(progress, {received.size(), expected});
    // Bytes past the block's end that came in the same chunk stay in the result.
    if (expected && received.size() >= *expected) return received;
  }
  // A timed-out reply that holds any bytes is returned as it stands, not as a failure.
  if (received.empty()) return std::unexpected(std::string(texts.no_reply));
  return received;
}

}  // namespace korvane
