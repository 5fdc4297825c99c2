// bench_tcp: figures of the TCP capture path, each against a baseline measured in the same run.
#include "protocol/prof_extent.hpp"
#include "support/prof_builder.hpp"
#include "tcp/tcp_exchange.hpp"
#include "tcp/tcp_link.hpp"

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the samples by value, so sorting leaves the caller's order alone; with an even count it
// returns the upper of the two middle values, and with the 15 capture rounds it returns index 7.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A target on loopback that answers every request line with `reply`.
class LoopbackTarget {
 public:
  // The zeroed address leaves sin_port at 0, so the kernel picks a free loopback port, which
  // getsockname then reads back; the serving thread starts only after port_ is set.
  explicit LoopbackTarget(Bytes reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting down the listening socket makes the blocked accept fail, so serve returns and join
  // can finish; connection threads are detached and not waited for.
  ~LoopbackTarget() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  std::uint16_t port() const { return port_; }

 private:
  // Each accepted connection gets its own detached thread, so the capture's long-lived connection
  // and each fresh baseline connection are answered side by side.
  void serve() {
    for (;;) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::thread([this, fd] { answer(fd); }).detach();
    }
  }
  void answer(int fd) {
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
      // Any read holding a newline triggers one full reply, and reads without one are dropped, so
      // a chunk carrying two request lines still gets only one reply.
      if (std::memchr(buf, '\n', static_cast<std::size_t>(n)) == nullptr) continue;
      for (std::size_t sent = 0; sent < reply_.size();) {
        // Loops over partial sends; MSG_NOSIGNAL turns a write to a closed peer into an error
        // return instead of a SIGPIPE that would end the process.
        ssize_t w = ::send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (w <= 0) break;
        sent += static_cast<std::size_t>(w);
      }
    }
    ::close(fd);
  }
  Bytes reply_;
  int listener_;
  std::uint16_t port_;
  std::thread thread_;
};

// Baseline: the same request and the same bytes read with plain blocking reads.
double raw_transfer_ms(std::uint16_t port, std::size_t expected) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  std::vector<std::uint8_t> buf(8192);
  Bytes all;
  auto start = Clock::now();
  ::send(fd, "prof-dump\r\n", 11, MSG_NOSIGNAL);
  while (all.size() < expected) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    all.insert(all.end(), buf.begin(), buf.begin() + n);
  }
  double ms = ms_since(start);
  ::close(fd);
  return ms;
}

void bench_capture() {
  korvane::testing::ProfSpec spec = korvane::testing::sample_prof_spec(65535, 5);
  spec.metadata = korvane::testing::ProfMetadataSpec{};
  Bytes block = korvane::testing::build_prof(spec);
  LoopbackTarget target(block);
  // One connection serves all 15 capture rounds, while the baseline connects anew each round.
  auto stream = korvane::connect_tcp_endpoint(fmt::format("127.0.0.1:{}", target.port()));
  if (!stream) {
    fmt::print("capture: cannot connect: {}\n", stream.error());
    return;
  }
  std::atomic<std::size_t> messages{0};
  // Counts progress messages over all rounds; the total is later divided by the number of rounds.
  korvane::Channel progress(
      1, std::make_shared<const korvane::Channel::Sink>(
             [&messages](std::uint64_t, std::string) { messages.fetch_add(1); }));
  std::vector<double> capture, raw;
  // Capture and baseline alternate within each round, so both see the same machine conditions.
  for (int round = 0; round < 15; ++round) {
    auto start = Clock::now();
    auto reply = korvane::capture_tcp_response_with_progress(
        *stream, "prof-dump", 10000, korvane::TcpReplyMode::Snapshot, progress);
    capture.push_back(ms_since(start));
    if (!reply || reply->size() != block.size()) {
      fmt::print("capture: unexpected reply\n");
      return;
    }
    raw.push_back(raw_transfer_ms(target.port(), block.size()));
  }
  double c = median(capture);
  double r = median(raw);
  // Bytes per millisecond divided by 1000 gives MB/s: 10,000,000 bytes in 5 ms gives 10e6 / 5 /
  // 1000 = 2000 MB/s.
  fmt::print(
      "capture of the largest block ({} bytes), request to reply: median {:.2f} ms ({:.0f} MB/s), "
      "{} progress messages per capture\n",
      block.size(), c, block.size() / c / 1000.0, messages.load() / capture.size());
  fmt::print("  baseline raw loopback read of the same bytes: median {:.2f} ms; ratio {:.2f}\n", r,
             c / r);
}

void bench_extent_search() {
  constexpr std::size_t kTotal = 4 * 1024 * 1024;
  // 4 MiB / 512 = 8192 bytes per chunk.
  constexpr std::size_t kChunk = kTotal / 512;
  // Noise without a supported block: the search has to look at every byte, as it does when a
  // target sends no snapshot; scattered "P" and "PROF" with bad versions keep it honest.
  Bytes data(kTotal);
  std::mt19937 random(11);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  // A stride of 4093 places 1025 copies; the i + 8 bound keeps each 6-byte copy inside the buffer.
  for (std::size_t i = 0; i + 8 < kTotal; i += 4093)
    std::memcpy(data.data() + i, "PROF\x07\x00", 6);

  std::vector<double> search, single, rescan;
  const void* sink = nullptr;
  for (int round = 0; round < 21; ++round) {
    auto start = Clock::now();
    // A fresh search each round is fed the growing prefixes 8192, 16384, … up to 4 MiB, 512
    // updates, which is how it meets a capture that keeps arriving.
    korvane::DumpExtentSearch s;
    for (std::size_t size = kChunk; size <= kTotal; size += kChunk) {
      // Storing into sink keeps the calls' results in use, so they are not dropped as dead code.
      if (s.update(std::span(data.data(), size))) sink = &s;
    }
    search.push_back(ms_since(start));

    start = Clock::now();
    sink = ::memmem(data.data(), data.size(), "PROF\x02\x00", 6);
    single.push_back(ms_since(start));
  }
  // Only 3 rounds here: each one scans prefixes totalling 8192 × (1 + … + 512) = 1,075,838,976
  // bytes.
  for (int round = 0; round < 3; ++round) {
    auto start = Clock::now();
    for (std::size_t size = kChunk; size <= kTotal; size += kChunk) {
      if (korvane::find_dump_extent(std::span(data.data(), size))) sink = &data;
    }
    rescan.push_back(ms_since(start));
  }
  double s = median(search);
  double m = median(single);
  fmt::print("extent search over a 4 MiB capture in 512 chunks: median {:.3f} ms\n", s);
  fmt::print("  baseline one memmem pass over the same bytes: median {:.3f} ms; ratio {:.2f}\n", m,
             s / m);
  fmt::print(
      "  a fresh scan after every chunk instead: median {:.1f} ms ({:.0f}x the resumed search)\n",
      median(rescan), median(rescan) / s);
  // Reading sink here keeps every assignment to it observable.
  if (sink == nullptr) fmt::print("");
}

}  // namespace

int main() {
  bench_capture();
  bench_extent_search();
  return 0;
}
