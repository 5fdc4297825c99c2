// korvane-invoke: runs one command through the real dispatcher and runtime, without a window.
//
//   korvane-invoke COMMAND            arguments: one JSON object on standard input
//   korvane-invoke COMMAND --raw FILE the file's bytes as the raw request body
//
// Prints channel messages as {"channel": N, "message": VALUE} lines, then the reply as
// {"ok": VALUE} or {"err": "TEXT"}; exits 0 on success and 1 on failure.
#include "lib/dispatcher.hpp"
#include "lib/json_writer.hpp"
#include "lib/managed_states.hpp"

#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>

namespace {

std::mutex output_mutex;

void print_line(const std::string& line) {
  std::lock_guard lock(output_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string reply_line(const korvane::Reply& reply) {
  std::string line = reply ? "{\"ok\":" + *reply : "{\"err\":" + korvane::json_string(reply.error());
  return line + "}";
}

int usage() {
  std::cerr << "usage: korvane-invoke COMMAND [--raw FILE]\n"
               "  Reads the argument object (JSON) on standard input, or sends FILE's bytes as\n"
               "  the raw request body, and prints the reply as one JSON line.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") return usage();
  korvane::Invocation invocation;
  invocation.command = argv[1];
  if (argc == 4 && std::string(argv[2]) == "--raw") {
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
      std::cerr << "korvane-invoke: cannot read " << argv[3] << "\n";
      return 2;
    }
    invocation.payload = korvane::RawBody(std::istreambuf_iterator<char>(in), {});
  } else if (argc == 2) {
    invocation.payload = std::string(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    return usage();
  }

  korvane::StateRegistry states;
  korvane::register_managed_states(states);
  korvane::Host host{states, [](std::uint64_t id, std::string json) {
                       print_line("{\"channel\":" + std::to_string(id) + ",\"message\":" + json + "}");
                     }};
  invocation.host = &host;
  std::promise<korvane::Reply> done;
  invocation.respond = [&done](korvane::Reply reply) { done.set_value(std::move(reply)); };

  std::string name = invocation.command;
  if (!korvane::dispatch_command(korvane::command_table(), std::move(invocation))) {
    print_line(reply_line(std::unexpected(korvane::command_not_found_text(name))));
    return 1;
  }
  korvane::Reply reply = done.get_future().get();
  print_line(reply_line(reply));
  return reply ? 0 : 1;
}
