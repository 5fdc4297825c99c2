/*
 * Serves the watched-file commands over one FileWatchState. Selecting runs the dialog on the
 * blocking pool, checks the extension and registers the path under a fresh id. Reading looks the
 * id up, reads and hashes the file on the blocking pool, and answers null when the revision is
 * unchanged. Releasing drops the id. The registry is touched only in short locked scopes, never
 * across an await.
 */
#include "file_watch/file_watch_commands.hpp"

#include "file_watch/file_watch_state.hpp"
#include "file_watch/watch_revision.hpp"
#include "lib/json_writer.hpp"
#include "lib/runtime.hpp"
#include "lib/utf8.hpp"

#include <utility>

namespace korvane {
namespace {

std::unexpected<std::string> failure(std::string_view text) {
  return std::unexpected(std::string(text));
}

std::string watched_file_json(std::uint64_t id, const std::filesystem::path& path) {
  std::string out;
  JsonWriter w(out);
  w.begin_object();
  w.key("id").value(id);
  w.key("name").value(to_utf8_lossy(path.filename().native()));
  w.key("path").value(to_utf8_lossy(path.native()));
  w.end_object();
  return out;
}

std::string watched_file_read_json(const WatchedFileRead& read) {
  std::string out;
  // Reserves from the byte count up front so the writer rarely reallocates for large files.
  out.reserve(read.bytes.size() * 4 + 64);
  JsonWriter w(out);
  w.begin_object();
  w.key("revision").value(read.revision);
  w.key("bytes").bytes(read.bytes);
  w.end_object();
  return out;
}

}  // namespace

boost::asio::awaitable<Reply> select_watch_file(Call& call) {
  auto kind_text = call.arg<std::string>("kind");
  if (!kind_text) co_return std::unexpected(std::move(kind_text.error()));
  auto kind = watched_file_kind(*kind_text);
  if (!kind) co_return failure("Unsupported watched file type.");

  FileWatchState& state = call.state<FileWatchState>();
  std::shared_ptr<FilePicker> picker = state.picker();
  if (!picker) co_return failure(kNoFilePickerText);
  // The job holds its own shared_ptr, so a picker replaced during the dialog stays alive until it
  // returns.
  auto job = [picker, extensions = watched_extensions(*kind)]() {
    return picker->pick_existing_file(FileFilter{"Profiler file", extensions});
  };
  // Three layers follow: the blocking run's error, then the dialog's error, then the optional
  // path.
  auto outcome = co_await run_blocking(std::move(job));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  if (!*outcome) co_return std::unexpected(std::move(outcome->error()));
  if (!**outcome) co_return "null";  // cancelled: no id is consumed
  std::filesystem::path path = std::move(***outcome);
  // The dialog's filter is only a suggestion to the user; the name is checked here.
  if (!has_watched_extension(path, *kind))
    co_return failure("Selected file has an unsupported extension.");

  std::uint64_t id = 0;
  {
    // The lock is released at the end of this block, before the reply is built.
    auto registry = state.registry().lock();
    if (!registry) co_return failure(kWatchPoisonedText);
    id = (*registry)->add(WatchRegistration{path, *kind});
  }
  co_return watched_file_json(id, path);
}

boost::asio::awaitable<Reply> read_watch_file(Call& call) {
  auto id = call.arg<std::uint64_t>("id");
  if (!id) co_return std::unexpected(std::move(id.error()));
  auto previous = call.arg<std::optional<std::string>>("previousRevision");
  if (!previous) co_return std::unexpected(std::move(previous.error()));

  std::filesystem::path path;
  {
    auto registry = call.state<FileWatchState>().registry().lock();
    if (!registry) co_return failure(kWatchPoisonedText);
    auto it = (*registry)->files.find(*id);
    if (it == (*registry)->files.end()) co_return failure("File selection is no longer active.");
    // Copying the path lets the lock go before the blocking read, so a release during the read
    // does not stop it.
    path = it->second.path;
  }

  auto job = [path = std::move(path), previous = std::move(*previous)]() {
    return read_watched_file_revision(path, previous);
  };
  auto outcome = co_await run_blocking(std::move(job));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  if (!*outcome) co_return std::unexpected(std::move(outcome->error()));
  // The revision matched previousRevision, so no bytes are sent.
  if (!**outcome) co_return "null";
  co_return watched_file_read_json(***outcome);
}

Reply release_watch_file(Call& call) {
  auto id = call.arg<std::uint64_t>("id");
  if (!id) return std::unexpected(std::move(id.error()));
  auto registry = call.state<FileWatchState>().registry().lock();
  if (!registry) return failure(kWatchPoisonedText);
  (*registry)->files.erase(*id);
  return "null";
}

}  // namespace korvane
