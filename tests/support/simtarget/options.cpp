/*
 * Turns the simulated target's command-line words into an Options value or an error text, and
 * holds the usage text that describes them. parse_options walks the list once. The switches --pty,
 * --metadata and --live only set a flag, and every other flag takes the next word as its value,
 * which is checked and stored in the matching field. A flag left out keeps the Options
 * initializer, a repeated flag keeps its last value, and the first bad argument ends parsing with
 * a message.
 */
#include "options.hpp"

#include <charconv>
#include <map>

namespace korvane::simtarget {

// The defaults in parentheses are the Options initializers, and --chunk, --gap-ms and --late-ms
// are listed under the faults that read them.
const char* const kUsage =
    "usage: korvane-simtarget [--pty | --host ADDR --port N] [options]\n"
    "\n"
    "Plays an instrumented target. Answers the CR LF terminated requests \"prof-dump\" (a PROF\n"
    "snapshot), \"prof-status\" (a status block) and \"prof-reset\" (\"OK: profiler reset\").\n"
    "Prints where it listens as the first line on standard output, then serves until killed:\n"
    "  tcp HOST:PORT      (the port is chosen by the system unless --port is given)\n"
    "  pty /dev/pts/N     (with --pty: open that path as a serial port)\n"
    "\n"
    "Link:\n"
    "  --host ADDR        listen address, 127.0.0.1 by default (::1 for IPv6)\n"
    "  --port N           listen port, 0 (any free port) by default\n"
    "  --pty              serve on a pseudo-terminal instead of TCP\n"
    "  --baud N           pace every reply like a serial line of N baud (10 bits a byte)\n"
    "Snapshot:\n"
    "  --prof-version V   PROF version 2 to 5 (5)\n"
    "  --records N        number of records (16); 65535 with --metadata and version 5 gives\n"
    "                     the largest block, 3,145,812 bytes\n"
    "  --metadata         version 5 with the 96-byte metadata block\n"
    "  --dump-file FILE   answer prof-dump with FILE's bytes instead\n"
    "  --live             every prof-dump answer after the first is a new capture: every third\n"
    "                     record's cycles grow by a quarter of the first capture's per answer\n"
    "  --noise N          N filler bytes before the snapshot (0)\n"
    "Faults (--fault MODE):\n"
    "  silent             read requests, never answer\n"
    "  banner             greet every connection with a text line\n"
    "  close-on-accept    close each connection right after accepting it\n"
    "  reset              reset (RST) each connection 20 ms after accepting it\n"
    "  trickle            replies in pieces of --chunk N bytes (97), --gap-ms M apart (2)\n"
    "  late-reply         answer the first request --late-ms M late (1000)\n"
    "  close-mid-snapshot close the link half way through the snapshot\n"
    "  cap-exact          answer prof-dump with exactly 4 MiB (4,194,304 bytes) of filler\n"
    "  cap-plus-one       the same plus one byte (4,194,305)\n"
    "  no-accept          full listen queue: a connect to it never completes\n";

namespace {

// Succeeds only when from_chars consumes the whole text, so "", "12x" and " 12" fail. A value too
// large for T, such as "70000" for the uint16_t port, fails with result_out_of_range. For the
// unsigned fields a leading '-' or '+' is not accepted either.
template <class T>
bool parse_number(const std::string& text, T& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Fault::None has no spelling here, so the only way to get it is to leave --fault out.
const std::map<std::string, Fault> kFaults = {
    {"silent", Fault::Silent},
    {"banner", Fault::Banner},
    {"close-on-accept", Fault::CloseOnAccept},
    {"reset", Fault::Reset},
    {"trickle", Fault::Trickle},
    {"late-reply", Fault::LateReply},
    {"close-mid-snapshot", Fault::CloseMidSnapshot},
    {"cap-exact", Fault::CapExact},
    {"cap-plus-one", Fault::CapPlusOne},
    {"no-accept", Fault::NoAccept},
};

}  // namespace

// Returns at the first problem, so arguments after a bad one are never looked at.
std::expected<Options, std::string> parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--pty") {
      o.pty = true;
      continue;
    }
    if (flag == "--metadata") {
      o.metadata = true;
      continue;
    }
    if (flag == "--live") {
      o.live = true;
      continue;
    }
    // A value flag in last place, such as {"--port"}, stops here. So does an unknown word in last
    // place: {"--bogus"} gives "missing value after --bogus" rather than "unknown option".
    if (i + 1 >= args.size()) return std::unexpected("missing value after " + flag);
    // Pre-increment moves i onto the value, so the loop's ++i lands on the next flag.
    const std::string& value = args[++i];
    bool ok = true;
    if (flag == "--host") {
      o.host = value;
    } else if (flag == "--port") {
      ok = parse_number(value, o.port);
    } else if (flag == "--baud") {
      ok = parse_number(value, o.baud);
    } else if (flag == "--prof-version") {
      // The range check runs only if parsing succeeded, so "7" and "x" get the same "invalid
      // value" message.
      ok = parse_number(value, o.prof_version) && o.prof_version >= 2 && o.prof_version <= 5;
    } else if (flag == "--records") {
      // records is a size_t, so "65536" parses and only the explicit bound refuses it.
      ok = parse_number(value, o.records) && o.records <= 65535;
    } else if (flag == "--dump-file") {
      o.dump_file = value;
    } else if (flag == "--noise") {
      ok = parse_number(value, o.noise);
    } else if (flag == "--chunk") {
      // Zero is refused because the trickle loop in send advances by chunk and would never move
      // past the first byte.
      ok = parse_number(value, o.chunk) && o.chunk > 0;
    } else if (flag == "--gap-ms") {
      ok = parse_number(value, o.gap_ms);
    } else if (flag == "--late-ms") {
      ok = parse_number(value, o.late_ms);
    } else if (flag == "--fault") {
      auto it = kFaults.find(value);
      ok = it != kFaults.end();
      if (ok) o.fault = it->second;
    } else {
      return std::unexpected("unknown option " + flag);
    }
    // Message shape, for example: "invalid value for --port: 70000".
    if (!ok) return std::unexpected("invalid value for " + flag + ": " + value);
  }
  return o;
}

}  // namespace korvane::simtarget
