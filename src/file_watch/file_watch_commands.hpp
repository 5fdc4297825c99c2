// The watched-file commands: `select_watch_file`, `read_watch_file` and `release_watch_file`.
#pragma once

#include "lib/dispatcher.hpp"

#include <boost/asio/awaitable.hpp>

namespace korvane {

// Argument `kind` ("elf" or "snapshot"). Result: WatchedFile {id, name, path}, or null when
// the user cancels the dialog.
boost::asio::awaitable<Reply> select_watch_file(Call& call);

// Arguments `id` (u64) and `previousRevision` (text, optional). Result: WatchedFileRead
// {revision, bytes}, or null when the content's revision equals `previousRevision`.
boost::asio::awaitable<Reply> read_watch_file(Call& call);

// Argument `id` (u64). Result: null, also for an unknown or already released id.
Reply release_watch_file(Call& call);

}  // namespace korvane
