// The watched-file commands as korvane-invoke runs them: a process without a window.
#include "harness/invoke_script.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FileWatchInvoke, WindowlessProcessRefusesToSelectAndKeepsNoRegistrations) {
  // The fourth and fifth lines read id 1 after the release and then omit `id` altogether.
  auto run = korvane::testing::invoke_script(
      R"({"command": "select_watch_file", "args": {"kind": "snapshot"}})"
      "\n"
      R"({"command": "select_watch_file", "args": {"kind": "dump"}})"
      "\n"
      R"({"command": "release_watch_file", "args": {"id": 1}})"
      "\n"
      R"({"command": "read_watch_file", "args": {"id": 1, "previousRevision": null}})"
      "\n"
      R"({"command": "read_watch_file", "args": {"previousRevision": null}})"
      "\n");
  // Command failures come back as reply lines, so the script still exits with 0.
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  // "dump" is an extension, not a kind, so it is refused before any dialog. The release of id 1
  // succeeds with nothing registered.
  EXPECT_EQ(run.lines, (std::vector<std::string>{
                           R"({"err":"No file dialog is available in this process."})",
                           R"({"err":"Unsupported watched file type."})",
                           R"({"ok":null})",
                           R"({"err":"File selection is no longer active."})",
                           "{\"err\":\"invalid args `id` for command `read_watch_file`: command "
                           "read_watch_file missing required key id\"}",
                       }));
}

}  // namespace
