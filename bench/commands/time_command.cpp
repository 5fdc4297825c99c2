// korvane-time-command COMMAND ROUNDS < ARGS.json
//
// Runs COMMAND ROUNDS times through the dispatcher with the argument object read from standard
// input, timing each call from dispatch to reply (argument decoding, the command's work and its
// JSON reply), and prints {"ok":true,"medianMs":M,"minMs":N,"replyBytes":B} or the refusal as
// {"ok":false,"err":TEXT}. No process start-up and no pipe is in the figures.
#include "lib/dispatcher.hpp"
#include "lib/json_writer.hpp"
#include "lib/managed_states.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string read_stdin() {
  std::string text;
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) < 1) {
    std::cerr << "usage: korvane-time-command COMMAND ROUNDS < ARGS.json\n";
    return 2;
  }
  const std::string command = argv[1];
  const int rounds = std::atoi(argv[2]);
  const std::string args = read_stdin();

  korvane::StateRegistry states;
  korvane::register_managed_states(states);
  korvane::Host host{states, [](std::uint64_t, std::string) {}};

  std::vector<double> times;
  std::size_t reply_bytes = 0;
  for (int i = 0; i < rounds; ++i) {
    korvane::Invocation invocation;
    invocation.command = command;
    invocation.payload = args;
    invocation.host = &host;
    std::promise<korvane::Reply> done;
    invocation.respond = [&done](korvane::Reply reply) { done.set_value(std::move(reply)); };
    auto start = std::chrono::steady_clock::now();
    if (!korvane::dispatch_command(korvane::command_table(), std::move(invocation))) {
      std::cout << "{\"ok\":false,\"err\":"
                << korvane::json_string(korvane::command_not_found_text(command)) << "}\n";
      return 1;
    }
    korvane::Reply reply = done.get_future().get();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (!reply) {
      std::cout << "{\"ok\":false,\"err\":" << korvane::json_string(reply.error()) << "}\n";
      return 1;
    }
    reply_bytes = reply->size();
  }
  std::sort(times.begin(), times.end());
  std::cout << "{\"ok\":true,\"medianMs\":" << times[times.size() / 2] << ",\"minMs\":" << times[0]
            << ",\"replyBytes\":" << reply_bytes << "}\n";
  return 0;
}
