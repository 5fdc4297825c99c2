/*
 * Tests start-up. The app context is built on a separate, named thread with a large stack, which
 * is joined before the result returns. A throwing build ends the process with code 101 and one
 * message line, and launch options turn on automation and the development server only through
 * their exact flags.
 */
#include "shell/startup.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <stdexcept>

namespace korvane::shell {
namespace {

// Uses most of a stack that a default 1 MiB thread would overflow.
std::size_t touch_stack() {
  // volatile keeps the writes from being optimised away, so the whole block really touches the
  // stack; the last byte reads back 1.
  volatile char block[6 * 1024 * 1024];
  std::memset(const_cast<char*>(block), 1, sizeof block);
  return block[sizeof block - 1];
}

TEST(ContextThread, BuildsOnAnEightMebibyteStackAndIsJoined) {
  std::size_t stack = 0;
  char name[32] = {};
  pthread_t builder{};
  AppContext context = build_context_on_large_stack([&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    builder = pthread_self();
    EXPECT_EQ(touch_stack(), 1u);
    return build_app_context();
  });
  EXPECT_GE(stack, kContextStackSize);
  // The builder's thread id differs from the test's own, showing that the build ran on another
  // thread.
  EXPECT_FALSE(pthread_equal(builder, pthread_self()));
  EXPECT_STREQ(name, "context-create");
  EXPECT_EQ(context.config->window.label, "main");
  EXPECT_EQ(context.assets->entries().size(), 3u);
  EXPECT_EQ(context.icons.size(), app_config().icons.size());
}

TEST(ContextThreadDeathTest, AFailedBuildEndsTheProcessWithCode101AndOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_context_on_large_stack(
                  []() -> AppContext { throw std::runtime_error("out of icons"); }),
              testing::ExitedWithCode(101),
              "^korvane: the generated context panicked during creation: out of icons\n$");
}

TEST(LaunchOptions, AutomationAndTheDevelopmentServerOnlyByFlag) {
  EXPECT_FALSE(parse_launch_options({}).automation);
  // A flag counts only when spelled exactly, with two dashes.
  EXPECT_FALSE(parse_launch_options({"automation", "-automation"}).automation);
  auto both = parse_launch_options({"--dev-server", "--automation"});
  EXPECT_TRUE(both.automation);
  EXPECT_TRUE(both.dev_server);
  EXPECT_EQ(both.file_dialog_answer, std::nullopt);

  // The dialog's scripted answer exists only under automation.
  EXPECT_EQ(parse_launch_options({"--automation-file-dialog=/tmp/run.bin"}).file_dialog_answer,
            std::nullopt);
  // Under automation, the text after the equals sign is returned as written.
  EXPECT_EQ(parse_launch_options({"--automation", "--automation-file-dialog=/tmp/run.bin"})
                .file_dialog_answer,
            "/tmp/run.bin");
}

}  // namespace
}  // namespace korvane::shell
