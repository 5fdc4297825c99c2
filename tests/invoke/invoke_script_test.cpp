// Script mode of korvane-invoke, run as a separate process the way later tests use it.
#include "harness/invoke_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using korvane::testing::invoke_script;
using korvane::testing::InvokeRun;

TEST(InvokeScript, RunsEveryLineAndPrintsOneReplyEach) {
  // Four non-empty lines: an unknown command gives one reply, the sleep gives none and the
  // parallel line gives one per inner command, so 1 + 0 + 2 = 3 lines.
  InvokeRun run = invoke_script(
      "{\"command\": \"no_such_command\", \"args\": {\"a\": 1}}\n"
      "\n"
      "{\"sleepMs\": 1}\n"
      "{\"parallel\": [{\"command\": \"first_missing\"}, {\"command\": \"other_missing\"}]}\n");
  // A command that fails is still a reply, so the script ends with status 0.
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0], "{\"err\":\"Command no_such_command not found\"}");
  // Both parallel replies arrive; which finishes first is up to them.
  std::sort(run.lines.begin() + 1, run.lines.end());
  EXPECT_EQ(run.lines[1], "{\"err\":\"Command first_missing not found\"}");
  EXPECT_EQ(run.lines[2], "{\"err\":\"Command other_missing not found\"}");
}

TEST(InvokeScript, MalformedLineStopsTheScriptAndNamesTheLine) {
  struct Case {
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {"{\"command\": ", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {"{}", "expected \"command\", \"sleepMs\" or \"parallel\""},
      {"{\"command\": 7}", "\"command\" must be a string"},
      {"{\"command\": \"x\", \"argz\": {}}", "unexpected key \"argz\""},
      {"{\"command\": \"x\", \"args\": {}, \"rawFile\": \"f\"}",
       "\"args\" and \"rawFile\" exclude"},
      {"{\"command\": \"x\", \"rawFile\": \"/nonexistent/file\"}", "cannot read rawFile"},
      {"{\"sleepMs\": -5}", "\"sleepMs\" must be a non-negative integer"},
      {"{\"command\": \"x\", \"replyForm\": \"bytes\"}", "\"replyForm\" must be \"table\""},
      {"{\"parallel\": {}}", "\"parallel\" must be an array"},
      {"{\"parallel\": [{\"sleepMs\": 1}]}", "in \"parallel\": "},
  };
  for (const Case& c : cases) {
    // Each bad line sits second, between a valid command that runs and one that must never run.
    InvokeRun run = invoke_script("{\"command\": \"no_such_command\"}\n" + c.line +
                                  "\n{\"command\": \"never_run_this\"}\n");
    EXPECT_EQ(run.exit_status, 1) << c.line;
    // Only the first line's reply is printed, so the script stopped at the bad line.
    EXPECT_EQ(run.lines,
              std::vector<std::string>{"{\"err\":\"Command no_such_command not found\"}"})
        << c.line;
    // The reason is reported on the error stream, prefixed with the failing line number 2.
    EXPECT_NE(run.errors.find(" line 2: " + c.why), std::string::npos) << c.line << "\n"
                                                                       << run.errors;
  }
}

}  // namespace

TEST(InvokeScript, LoadsAnImageAndResolvesOnTheHandleItReturned) {
  // The first image loaded in the process gets handle 1, which the second line uses.
  InvokeRun run = invoke_script("{\"command\": \"dwarf_load_elf\", \"rawFile\": \"" KORVANE_FIXTURES
                                "/elf/thumb_firmware.elf\"}\n"
                                "{\"command\": \"dwarf_resolve_return_addresses\", "
                                "\"args\": {\"handle\": 1, \"addresses\": [134217755]}}\n");
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_TRUE(run.lines[0].starts_with("{\"ok\":{\"handle\":1,")) << run.lines[0];
  // 0x0800001b returns into code inlined twice: three frames, innermost first.
  const std::string& resolved = run.lines[1];
  EXPECT_TRUE(resolved.starts_with("{\"ok\":[{\"address\":134217755,")) << resolved;
  auto leaf = resolved.find("leaf_step");
  auto middle = resolved.find("middle_step");
  auto outer = resolved.find("outer_task");
  // Only `outer` is checked against npos. A missing leaf or middle name gives npos, which is
  // larger than any position, so the EXPECT_LT checks fail in that case.
  ASSERT_NE(outer, std::string::npos) << resolved;
  EXPECT_LT(leaf, middle);
  EXPECT_LT(middle, outer);
}
