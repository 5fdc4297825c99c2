/*
 * Starts the shell: parses launch options and registers the dialog, updater, process and resources
 * plugins, the managed states and command dispatch. It then builds the application context on a
 * thread with an 8 MiB stack and runs the builder. The updater and resources plugins share one
 * resource table, so ids that check hands out can be released by resources.close. Every failure
 * ends the process through fatal.
 */
#include "shell/startup.hpp"

#include "file_watch/file_watch_state.hpp"
#include "lib/managed_states.hpp"
#include "protocol/largest_sample.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace korvane::shell {
namespace {

struct ContextJob {
  // Points at the caller's function, which outlives the thread because the caller joins it before
  // returning.
  const std::function<AppContext()>* build;
  std::optional<AppContext> context;
  std::string failure;
};

void* build_context_thread(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  pthread_setname_np(pthread_self(), "context-create");
  // Every exception is caught here, because one escaping the thread function would terminate the
  // process without this message.
  try {
    job->context = (*job->build)();
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown exception";
  }
  return nullptr;
}

}  // namespace

void fatal(const std::string& text) {
  std::fprintf(stderr, "korvane: %s\n", text.c_str());
  // _Exit flushes no streams and runs no exit handlers, so the line is flushed first.
  std::fflush(stderr);
  std::_Exit(101);
}

AppContext build_context_on_large_stack(const std::function<AppContext()>& build) {
  ContextJob job{.build = &build, .context = std::nullopt, .failure = {}};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kContextStackSize) != 0 ||
      pthread_create(&thread, &attr, build_context_thread, &job) != 0) {
    fatal("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!job.context) {
    fatal(fmt::format("the generated context panicked during creation: {}", job.failure));
  }
  return std::move(*job.context);
}

void run_application(std::vector<std::string> argv) {
  ShellBuilder builder;
  // Drops the program name; an empty argv gives no arguments.
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  LaunchOptions options = parse_launch_options(args);
  const std::filesystem::path program = running_program();
  auto resources = std::make_shared<ResourceTable>();
  builder.plugin(dialog_plugin())
      .plugin(updater_plugin(updater_settings(app_config(), options, program), resources))
      .plugin(process_plugin(program, argv))
      .plugin(resources_plugin(resources));
  register_managed_states(builder.states());
  // A fixed answer from the launch options replaces the platform dialog.
  builder.states().get<FileWatchState>().use_picker(
      options.file_dialog_answer ? std::make_shared<FixedFilePicker>(*options.file_dialog_answer)
                                 : gtk_file_picker());
  builder.command_handler([](Invocation invocation) {
    return dispatch_command(command_table(), std::move(invocation));
  });
  // The front end asks for a snapshot's records as tables: the largest snapshot's reply of that
  // form readies the memory, the page's parse and rebuild, and its metrics view for the user's
  // first large capture or file.
  builder.idle_reply(largest_sample_table_reply);
  AppContext context = build_context_on_large_stack(build_app_context);
  if (auto ran = builder.run(context, options); !ran) {
    fatal(fmt::format("error while running the application: {}", ran.error()));
  }
}

}  // namespace korvane::shell
