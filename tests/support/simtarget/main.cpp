// korvane-simtarget: a simulated instrumented target on loopback TCP or a pseudo-terminal, for
// tests and end-to-end runs of the real app. `--help` lists its options.
#include "options.hpp"
#include "support/prof_builder.hpp"
#include "target.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

namespace {

using korvane::simtarget::Fault;
using korvane::simtarget::Options;

// Exits with status 2, the same status main uses for bad options.
[[noreturn]] void die(const std::string& why) {
  std::cerr << "korvane-simtarget: " << why << "\n";
  std::exit(2);
}

korvane::testing::ProfSpec make_spec(const Options& o) {
  korvane::testing::ProfSpec spec = korvane::testing::sample_prof_spec(o.records, o.prof_version);
  // The metadata option adds default metadata to the sample spec built from the record count and
  // version.
  if (o.metadata) spec.metadata = korvane::testing::ProfMetadataSpec{};
  return spec;
}

// The n-th live capture: every third function takes n quarters longer than in the first one.
korvane::testing::ProfSpec live_capture(korvane::testing::ProfSpec spec, std::size_t n) {
  for (std::size_t i = 0; i < spec.records.size(); i += 3) {
    auto& r = spec.records[i];
    // Integer arithmetic: with n=2, 1000 cycles become 1000 + 2000/4 = 1500. Capture 0 is
    // unchanged, and only records 0, 3, 6, and so on grow.
    auto grow = [n](std::uint64_t cycles) { return cycles + cycles * n / 4; };
    r.min_cycles = static_cast<std::uint32_t>(grow(r.min_cycles));
    r.max_cycles = static_cast<std::uint32_t>(grow(r.max_cycles));
    r.total_cycles = grow(r.total_cycles);
  }
  return spec;
}

// Returns a function from capture index to snapshot bytes. A dump file is read once and returned
// for every index. Live mode builds a new snapshot on each call, and otherwise one snapshot is
// built once.
korvane::simtarget::Target::Snapshots make_snapshots(const Options& o) {
  if (o.dump_file) {
    std::ifstream in(*o.dump_file, std::ios::binary);
    if (!in) die("cannot read " + *o.dump_file);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return [bytes](std::size_t) { return bytes; };
  }
  korvane::testing::ProfSpec spec = make_spec(o);
  if (o.live) {
    return [spec](std::size_t n) { return korvane::testing::build_prof(live_capture(spec, n)); };
  }
  std::vector<std::uint8_t> bytes = korvane::testing::build_prof(spec);
  return [bytes](std::size_t) { return bytes; };
}

void announce(const std::string& where) {
  std::printf("%s\n", where.c_str());
  // Flushed at once so a parent reading stdout through a pipe sees the line without waiting for
  // the buffer.
  std::fflush(stdout);
}

// Either family, from an address literal.
struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

Address parse_address(const std::string& host, std::uint16_t port) {
  Address a;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    a.length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    a.length = sizeof *v6;
  } else {
    die("not an address literal: " + host);
  }
  return a;
}

// Reads back the port the kernel chose when port 0 was requested.
std::uint16_t bound_port(int fd) {
  Address a;
  a.length = sizeof a.storage;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a.storage), &a.length);
  return ntohs(a.storage.ss_family == AF_INET
                   ? reinterpret_cast<sockaddr_in*>(&a.storage)->sin_port
                   : reinterpret_cast<sockaddr_in6*>(&a.storage)->sin6_port);
}

// Fills the listener's accept queue with connections of our own: the kernel then drops further
// connection requests, so a client's connect neither completes nor is refused.
void fill_accept_queue(const Address& listening) {
  // Each connect that completes stays open and holds a queue slot. Once the queue is full, a
  // connect gets no answer within 200 ms, and that socket is closed. If 16 connects all complete,
  // the process dies.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = ::socket(listening.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&listening.storage), listening.length);
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 200) == 0) {
      ::close(fd);
      return;
    }
  }
  die("could not fill the listen queue");
}

int serve_tcp(const Options& o, korvane::simtarget::Target& target) {
  Address address = parse_address(o.host, o.port);
  int listener = ::socket(address.storage.ss_family, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address.storage), address.length) != 0) {
    die(std::string("bind: ") + std::strerror(errno));
  }
  // A backlog of 0 lets only a few connections fill the queue.
  bool no_accept = o.fault == Fault::NoAccept;
  if (::listen(listener, no_accept ? 0 : 16) != 0)
    die(std::string("listen: ") + std::strerror(errno));
  std::uint16_t port = bound_port(listener);
  // Uses the bound port, since the requested one may be 0.
  if (no_accept) fill_accept_queue(parse_address(o.host, port));
  announce("tcp " + o.host + ":" + std::to_string(port));
  if (no_accept) {
    // Never accepts, and keeps the process alive with its queue full.
    for (;;) ::pause();
  }
  for (;;) {
    int fd = ::accept(listener, nullptr, nullptr);
    // A failed accept is retried.
    if (fd < 0) continue;
    if (o.fault == Fault::Reset) {
      // Inside the client's liveness probe, after its connect has completed.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Linger on with a zero timeout makes the close below send a reset instead of a normal
      // close.
      linger hard{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    // CloseOnAccept and Reset close the connection without a greeting, and every other option is
    // served by Target.
    if (o.fault != Fault::CloseOnAccept && o.fault != Fault::Reset) {
      target.greet(fd);
      target.serve(fd);
    }
    ::close(fd);
  }
}

int serve_pty(korvane::simtarget::Target& target) {
  int master = -1;
  int slave = -1;
  char name[128];
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    die(std::string("openpty: ") + std::strerror(errno));
  }
  // Raw mode passes bytes through unchanged, with no echo or line translation.
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  // The slave stays open here too, so the master keeps working while no client has it open.
  announce(std::string("pty ") + name);
  // Serves a single session on the master side, then returns 0; the TCP loop, by contrast, never
  // returns.
  target.greet(master);
  target.serve(master);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is recognised only as the first argument.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << korvane::simtarget::kUsage;
    return 0;
  }
  auto options = korvane::simtarget::parse_options(args);
  if (!options) {
    std::cerr << "korvane-simtarget: " << options.error() << "\n" << korvane::simtarget::kUsage;
    return 2;
  }
  // With SIGPIPE ignored, writing to a closed peer returns an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  korvane::simtarget::Target target(*options, make_snapshots(*options));
  return options->pty ? serve_pty(target) : serve_tcp(*options, target);
}
