#include "shell/plugins.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace korvane::shell {
namespace {

// Restart starts this very executable again with the same arguments, then exits with code 0.
// The restarted test binary proves both by writing the report its arguments ask for.
TEST(ProcessPluginDeathTest, RestartRunsTheSameProgramWithTheSameArgumentsAndExitsZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In this build's folder: the death test reruns this body in a child process, so the name
  // must not depend on the process, and other builds on the machine must not share it.
  const std::filesystem::path report = KORVANE_BIN "/restart-test-report.json";
  std::filesystem::remove(report);
  std::vector<std::string> argv = {"test_shell", "--gtest_filter=NoSuchTest.None",
                                   "--gtest_output=json:" + report.string()};
  Plugin process = process_plugin(running_program(), argv);
  EXPECT_EXIT(
      process.commands.at("restart")(
          {.command = "process.restart", .args = "{}", .respond = [](Reply) { std::_Exit(3); }}),
      testing::ExitedWithCode(0), "");
  for (int i = 0; i < 200 && !std::filesystem::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::exists(report));
  std::filesystem::remove(report);
}

}  // namespace
}  // namespace korvane::shell
