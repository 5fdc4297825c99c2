// korvane-invoke: runs commands through the real dispatcher and runtime, without a window.
//
//   korvane-invoke COMMAND             arguments: one JSON object on standard input
//   korvane-invoke COMMAND --raw FILE  the file's bytes as the raw request body
//   korvane-invoke --script FILE|-     several commands in one process, one JSON line each
//
// Prints channel messages as {"channel":N,"message":VALUE} lines, then each reply as
// {"ok":VALUE} or {"err":"TEXT"}.
#include "block_read.hpp"
#include "lib/dispatcher.hpp"
#include "lib/heap_tuning.hpp"
#include "lib/json_writer.hpp"
#include "lib/managed_states.hpp"
#include "script.hpp"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using korvane::invoke::ScriptCall;

// Printed to standard error for no arguments, for --help or -h, and for any malformed command
// line.
constexpr const char* kUsage =
    "usage: korvane-invoke COMMAND [--raw FILE]\n"
    "       korvane-invoke --script FILE|-\n"
    "\n"
    "Runs commands through the real dispatcher and runtime, without a window. Channel messages\n"
    "print as {\"channel\":N,\"message\":VALUE} lines, in delivery order and before their call's\n"
    "reply; each reply prints as {\"ok\":VALUE} or {\"err\":\"TEXT\"}.\n"
    "\n"
    "One command: the argument object (JSON) is read on standard input, or FILE's bytes are\n"
    "sent as the raw request body. Exit status 0 on success, 1 on failure.\n"
    "\n"
    "Script (FILE, or - for standard input): one JSON object per line, run in order in one\n"
    "process, so managed state (open links, loaded images) carries from line to line:\n"
    "  {\"command\": NAME, \"args\": {...}}      run NAME, wait for its reply\n"
    "  {\"command\": NAME, \"rawFile\": PATH}    the same with PATH's bytes as the raw body\n"
    "  {\"sleepMs\": N}                         wait N ms\n"
    "  {\"parallel\": [CALL, ...]}              start the calls together; replies print in\n"
    "                                         the order they finish\n"
    "An argument \"__CHANNEL__:N\" opens channel N for that call. Blank lines are skipped.\n"
    "Exit status 0 when every line ran (whatever the replies), 1 at the first malformed line,\n"
    "with a message naming it.\n";

// Serializes print_line across the threads that deliver channel messages and replies, so each
// output line appears whole.
std::mutex output_mutex;

void print_line(const std::string& line) {
  std::lock_guard lock(output_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Flushed per line so a reader of the pipe sees each line as soon as it is printed.
  std::fflush(stdout);
}

std::string reply_line(const korvane::Reply& reply) {
  // The success value is spliced in as JSON text as it stands; only the error text is quoted,
  // through json_string.
  std::string line =
      reply ? "{\"ok\":" + *reply : "{\"err\":" + korvane::json_string(reply.error());
  return line + "}";
}

// Runs calls through the dispatcher with one set of managed states for the whole process.
class Invoker {
 public:
  Invoker() {
    korvane::register_managed_states(states_);
    // Channel messages print as they arrive, through the same output lock as replies, so a message
    // line never splits a reply line.
    host_.channel_sink = [](std::uint64_t id, std::string json) {
      print_line("{\"channel\":" + std::to_string(id) + ",\"message\":" + json + "}");
    };
  }

  // Starts one call; `done` receives its reply, from whichever thread produced it.
  void start(std::string command, std::variant<std::string, korvane::RawBody> payload,
             std::function<void(korvane::Reply)> done, bool table_reply = false) {
    korvane::Invocation invocation{.command = command,
                                   .payload = std::move(payload),
                                   .host = &host_,
                                   .respond = done,
                                   .table_reply = table_reply};
    // When no command of that name exists, the reply is produced right here, on the calling
    // thread, as an error.
    if (!korvane::dispatch_command(korvane::command_table(), std::move(invocation))) {
      done(std::unexpected(korvane::command_not_found_text(command)));
    }
  }

  korvane::Reply run(std::string command, std::variant<std::string, korvane::RawBody> payload,
                     bool table_reply = false) {
    // The callback fulfils this promise from whichever thread replies; the promise outlives the
    // call because run blocks on its future below.
    std::promise<korvane::Reply> reply;
    start(
        std::move(command), std::move(payload),
        [&reply](korvane::Reply r) { reply.set_value(std::move(r)); }, table_reply);
    return reply.get_future().get();
  }

 private:
  // Declared before host_ so it is constructed first; host_ is built from it.
  korvane::StateRegistry states_;
  korvane::Host host_{states_, {}};
};

// Inline args pass through as JSON text; a rawFile path is read in full, and an unreadable file
// becomes the error text for the line.
std::expected<std::variant<std::string, korvane::RawBody>, std::string> load_payload(
    const ScriptCall& call) {
  if (!call.raw()) return std::get<0>(call.payload);
  auto body = korvane::invoke::read_file(std::get<1>(call.payload));
  if (!body) return std::unexpected("cannot read rawFile " + std::get<1>(call.payload));
  return std::move(*body);
}

int run_script(std::istream& in, const std::string& name) {
  Invoker invoker;
  std::string line;
  // Line numbers count every line, blank ones included, so error messages match the file.
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Reports the line on standard error and yields exit status 1, which stops the script; lines
    // already run keep their effects on managed state.
    auto fail = [&](const std::string& why) {
      std::cerr << "korvane-invoke: " << name << " line " << number << ": " << why << "\n";
      return 1;
    };
    auto step = korvane::invoke::parse_script_line(line);
    if (!step) return fail(step.error());

    if (auto* sleep = std::get_if<korvane::invoke::ScriptSleep>(&*step)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(sleep->ms));
    } else if (auto* call = std::get_if<ScriptCall>(&*step)) {
      auto payload = load_payload(*call);
      if (!payload) return fail(payload.error());
      // Waits for this reply before reading the next line, so calls on separate lines never
      // overlap.
      print_line(reply_line(invoker.run(call->command, std::move(*payload), call->table_reply)));
    } else {
      auto& group = std::get<korvane::invoke::ScriptParallel>(*step);
      // Every payload is loaded before any call starts, so a bad rawFile stops the line with
      // nothing of the group running.
      std::vector<std::variant<std::string, korvane::RawBody>> payloads;
      for (const ScriptCall& c : group.calls) {
        auto payload = load_payload(c);
        if (!payload) return fail(payload.error());
        payloads.push_back(std::move(*payload));
      }
      std::mutex mutex;
      std::condition_variable finished;
      // Counts replies still due; an empty group starts nothing, and the wait below returns at
      // once.
      std::size_t pending = group.calls.size();
      for (std::size_t i = 0; i < group.calls.size(); ++i) {
        invoker.start(
            group.calls[i].command, std::move(payloads[i]),
            [&](korvane::Reply reply) {
              // Printed before taking the group lock; print_line has its own lock, so replies
              // appear in the order they finish.
              print_line(reply_line(reply));
              std::lock_guard lock(mutex);
              // Decrement and notify under the lock so the waiter cannot miss the last reply
              // between its check and its sleep.
              if (--pending == 0) finished.notify_one();
            },
            group.calls[i].table_reply);
      }
      std::unique_lock lock(mutex);
      finished.wait(lock, [&] { return pending == 0; });
    }
  }
  // Reached only when every line ran; failed replies do not change the exit status.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the application sets it up, so that commands cost here what they cost there.
  korvane::keep_large_buffers_in_heap();
  // Script lines are read through std::cin: with its own buffer, not one stdio call per byte.
  std::ios::sync_with_stdio(false);
  std::string first = argc > 1 ? argv[1] : "";
  if (argc < 2 || first == "--help" || first == "-h") {
    std::cerr << kUsage;
    // No arguments is a usage error with status 2; an explicit request for help exits 0.
    return argc < 2 ? 2 : 0;
  }
  if (first == "--script") {
    // --script takes exactly one path; anything else is a usage error.
    if (argc != 3) {
      std::cerr << kUsage;
      return 2;
    }
    std::string path = argv[2];
    if (path == "-") return run_script(std::cin, "standard input");
    std::ifstream in(path);
    if (!in) {
      std::cerr << "korvane-invoke: cannot read " << path << "\n";
      return 2;
    }
    return run_script(in, path);
  }

  std::variant<std::string, korvane::RawBody> payload;
  // --raw needs exactly COMMAND --raw FILE; the file's bytes become the raw body.
  if (argc == 4 && std::string(argv[2]) == "--raw") {
    auto body = korvane::invoke::read_file(argv[3]);
    if (!body) {
      std::cerr << "korvane-invoke: cannot read " << argv[3] << "\n";
      return 2;
    }
    payload = std::move(*body);
  } else if (argc == 2) {
    auto text = korvane::invoke::read_text(STDIN_FILENO);
    if (!text) {
      std::cerr << "korvane-invoke: cannot read standard input\n";
      return 2;
    }
    payload = std::move(*text);
  } else {
    std::cerr << kUsage;
    return 2;
  }
  // A single call uses a fresh Invoker, and its exit status follows the reply: 0 for ok and 1 for
  // err.
  korvane::Reply reply = Invoker().run(first, std::move(payload));
  print_line(reply_line(reply));
  return reply ? 0 : 1;
}
