// Channel ordering through the real window: an asynchronous command sends many messages on its
// channel from a runtime thread and then replies; the page must have every message, in order,
// by the time its call resolves. Run under xvfb-run by CTest; exit status 0 on success.
#include "shell/startup.hpp"

#include <boost/json.hpp>

#include <array>
#include <cstdio>

namespace {

using namespace korvane;

boost::asio::awaitable<Reply> emit(Call& call) {
  auto progress = call.arg<Channel>("progress");
  if (!progress) co_return std::unexpected(progress.error());
  auto count = call.arg<std::uint64_t>("count");
  if (!count) co_return std::unexpected(count.error());
  for (std::uint64_t i = 0; i < *count; ++i) progress->send("{\"n\":" + std::to_string(i) + "}");
  co_return std::to_string(*count);
}

constexpr std::array<CommandRow, 1> kRows = {{{"emit_progress_messages", &emit}}};

// Three calls at once, each with its own channel, as the front end's platform module makes them.
// The ids stay far above the front end's own, which the page's app allocates from 1 for its calls.
constexpr const char* kPageScript = R"js(
const internals = window.__KORVANE_INTERNALS__;
const one = async (id, count) => {
  const got = [];
  internals.listen(id, (m) => got.push(m.n));
  const r = await fetch(internals.ipcUrl + 'emit_progress_messages', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Korvane-Token': internals.token },
    body: JSON.stringify({ progress: '__CHANNEL__:' + id, count }),
  });
  const reply = JSON.parse(await r.text());
  const inOrder = got.length === count && got.every((n, i) => n === i);
  return { id: id - 1e9, reply, received: got.length, inOrder };
};
return await Promise.all([one(1e9 + 1, 5000), one(1e9 + 2, 3000), one(1e9 + 3, 1)]);
)js";

}  // namespace

int main() {
  shell::ShellBuilder builder;
  builder.command_handler(
      [](Invocation invocation) { return dispatch_command(kRows, std::move(invocation)); });
  int status = 1;
  builder.page_task(
      {.script = kPageScript, .done = [&](std::expected<std::string, std::string> result) {
         std::printf("%s\n", result ? result->c_str() : result.error().c_str());
         const std::string expected =
             "[{\"id\":1,\"reply\":5000,\"received\":5000,\"inOrder\":true},"
             "{\"id\":2,\"reply\":3000,\"received\":3000,\"inOrder\":true},"
             "{\"id\":3,\"reply\":1,\"received\":1,\"inOrder\":true}]";
         status = result && boost::json::parse(*result) == boost::json::parse(expected) ? 0 : 1;
       }});
  shell::AppContext context = shell::build_context_on_large_stack(shell::build_app_context);
  if (auto ran = builder.run(context, {}); !ran) shell::fatal(ran.error());
  return status;
}
