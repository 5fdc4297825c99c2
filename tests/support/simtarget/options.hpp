// Command line of the simulated target.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace korvane::simtarget {

enum class Fault {
  None,
  Silent,            // reads requests, never answers
  Banner,            // greets every connection with a line of text
  CloseOnAccept,     // closes each connection right after accepting it
  Reset,             // resets (RST) each connection 20 ms after accepting it
  Trickle,           // sends replies in small pieces with pauses
  LateReply,         // answers the first request late
  CloseMidSnapshot,  // closes the connection half way through a snapshot
  CapExact,          // answers prof-dump with exactly 4 MiB of filler
  CapPlusOne,        // the same plus one byte
  NoAccept,          // a listener whose queue is full: connecting never completes
};

struct Options {
  bool pty = false;
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  Fault fault = Fault::None;
  std::uint16_t prof_version = 5;
  std::size_t records = 16;
  bool metadata = false;
  // Each prof-dump answer after the first is slower in every third function.
  bool live = false;
  std::optional<std::string> dump_file;
  std::size_t noise = 0;     // filler bytes before the snapshot
  std::uint32_t baud = 0;    // 0: as fast as the link goes
  std::size_t chunk = 97;    // trickle piece size
  std::uint32_t gap_ms = 2;  // trickle pause
  std::uint32_t late_ms = 1000;
};

extern const char* const kUsage;

std::expected<Options, std::string> parse_options(const std::vector<std::string>& args);

}  // namespace korvane::simtarget
