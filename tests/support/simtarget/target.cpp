/*
 * Plays the target's side of the line protocol over one connected descriptor. serve reads bytes,
 * cuts them into lines and hands each request to answer. answer picks a fixed text, builds filler
 * or builds noise plus a snapshot, then passes the bytes to send. send applies the pacing: a
 * one-time late delay, then either baud pacing or trickle pieces, and finally write_all. Between
 * requests only two things are kept: how many prof-dump answers were given, which selects the next
 * snapshot, and whether the late delay is still owed. A false return from any step means the link
 * is finished.
 */
#include "target.hpp"

#include <unistd.h>
#include <chrono>
#include <string>
#include <thread>

namespace korvane::simtarget {
namespace {

using Clock = std::chrono::steady_clock;
// 4 * 1024 * 1024 = 4,194,304 bytes, the size of the cap-exact reply; cap-plus-one sends one byte
// more.
constexpr std::size_t kCap = 4 * 1024 * 1024;
// Filler never contains the snapshot magic.
constexpr std::uint8_t kFiller = '~';

constexpr std::string_view kStatus =
    "Profiler Status:\r\nEnabled: YES\r\nFrequency: 168000000 Hz\r\n";
constexpr std::string_view kResetAck = "OK: profiler reset\r\n";
constexpr std::string_view kUnknown = "ERR: unknown command\r\n";
constexpr std::string_view kBanner = "Korvane simulated target ready\r\n";

// The span views the text's own memory, so the text must outlive it; the string_view constants
// here are static.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Loops because write may take fewer bytes than offered. EINTR is retried, while a zero or
// negative result gives up with false.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// late_pending_ starts true only for LateReply. Since greet writes only under the Banner fault,
// the delay falls on the first reply.
Target::Target(Options options, Snapshots snapshots)
    : options_(std::move(options)),
      snapshots_(std::move(snapshots)),
      late_pending_(options_.fault == Fault::LateReply) {}

void Target::greet(int fd) {
  if (options_.fault == Fault::Banner) send(fd, bytes_of(kBanner));
}

// Baud pacing is checked before Trickle, so with both --baud and --fault trickle the trickle
// pieces are never used.
bool Target::send(int fd, std::span<const std::uint8_t> bytes) {
  if (late_pending_) {
    late_pending_ = false;
    // Cleared before sleeping, so only one reply per Target is ever delayed.
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.late_ms));
  }
  if (options_.baud > 0) {
    // 8N1: ten bit times a byte; slices of about 5 ms keep the pace smooth.
    const double bytes_per_second = options_.baud / 10.0;
    // Example: 115200 baud gives 11520 bytes/s and a slice of 11520/200 = 57 bytes, about 5 ms. At
    // 1000 baud the quotient 0.5 truncates to 0, so max raises it to 1.
    const std::size_t slice =
        std::max<std::size_t>(1, static_cast<std::size_t>(bytes_per_second / 200));
    const auto start = Clock::now();
    for (std::size_t sent = 0; sent < bytes.size();) {
      std::size_t n = std::min(slice, bytes.size() - sent);
      if (!write_all(fd, bytes.subspan(sent, n))) return false;
      sent += n;
      // Sleeps until an absolute deadline measured from start, so time spent in write does not
      // pile up. At 11520 bytes/s, after 1152 bytes the deadline is start + 100 ms.
      std::this_thread::sleep_until(start +
                                    std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(sent / bytes_per_second)));
    }
    return true;
  }
  if (options_.fault == Fault::Trickle) {
    // Example: 200 bytes with chunk 97 go out as 97, 97 and 6 bytes, with the gap only between
    // pieces.
    for (std::size_t sent = 0; sent < bytes.size(); sent += options_.chunk) {
      if (sent > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.gap_ms));
      if (!write_all(fd, bytes.subspan(sent, std::min(options_.chunk, bytes.size() - sent)))) {
        return false;
      }
    }
    return true;
  }
  return write_all(fd, bytes);
}

bool Target::answer(int fd, std::string_view request) {
  // Requests are still read and consumed; returning true keeps the link open with nothing written.
  if (options_.fault == Fault::Silent) return true;
  if (request == "prof-status") return send(fd, bytes_of(kStatus));
  if (request == "prof-reset") return send(fd, bytes_of(kResetAck));
  // Any other line, including an empty one, gets the unknown-command text.
  if (request != "prof-dump") return send(fd, bytes_of(kUnknown));

  if (options_.fault == Fault::CapExact || options_.fault == Fault::CapPlusOne) {
    // The cap replies never call snapshots_, so dumps_answered_ does not advance.
    std::vector<std::uint8_t> filler(kCap + (options_.fault == Fault::CapPlusOne ? 1 : 0), kFiller);
    return send(fd, filler);
  }
  std::vector<std::uint8_t> reply(options_.noise, kFiller);
  // Post-increment: the first prof-dump asks for snapshot 0, the second for 1.
  std::vector<std::uint8_t> snapshot = snapshots_(dumps_answered_++);
  reply.insert(reply.end(), snapshot.begin(), snapshot.end());
  if (options_.fault == Fault::CloseMidSnapshot) {
    // Half of noise plus snapshot, rounded down: 10 noise bytes and a 100-byte snapshot give 55
    // bytes. send's result does not matter, since false is returned either way and the caller
    // closes.
    send(fd, std::span(reply).first(reply.size() / 2));
    return false;
  }
  return send(fd, reply);
}

bool Target::serve(int fd) {
  std::string pending;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    // Handles several requests in one read and a request split across reads; a tail without '\n'
    // stays in pending for the next read.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string_view line(pending.data(), end);
      // Accepts both CR LF and a bare LF.
      if (line.ends_with('\r')) line.remove_suffix(1);
      bool alive = answer(fd, line);
      // The erase comes after answer because line points into pending's buffer, and erasing first
      // would leave it dangling.
      pending.erase(0, end + 1);
      if (!alive) return false;
    }
  }
}

}  // namespace korvane::simtarget
