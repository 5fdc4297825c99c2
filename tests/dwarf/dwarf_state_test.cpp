// The image cache: handles, eviction of the least recently used image, references held by
// running workers, and the poisoned lock.
#include "dwarf/dwarf_state.hpp"
#include "dwarf/resolve.hpp"
#include "dwarf_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvane::test {
namespace {

const Reply kNotLoaded = std::unexpected("ELF debug data is no longer loaded; reload the ELF.");

bool held(App& app, std::uint64_t handle) {
  Reply reply = app.resolve(handle, {});
  EXPECT_TRUE(reply.has_value() || reply == kNotLoaded) << reply.error();
  return reply.has_value();
}

TEST(DwarfState, HandlesCountFromOneAndTheLeastRecentlyUsedImageLeaves) {
  App app;
  EXPECT_EQ(handle_of(app.load("thumb_firmware.elf")), 1u);
  EXPECT_FALSE(app.load("corrupt_version.elf").has_value());
  // The same file again is a second image under a new handle; a failed load took none.
  for (std::uint64_t expected = 2; expected <= 4; ++expected) {
    EXPECT_EQ(handle_of(app.load("thumb_firmware.elf")), expected);
  }
  // Using handle 1 makes handle 2 the least recently used one.
  EXPECT_TRUE(held(app, 1));
  EXPECT_FALSE(held(app, 99));  // a miss leaves the order as it was
  EXPECT_EQ(handle_of(app.load("host_x86_64.elf")), 5u);
  EXPECT_FALSE(held(app, 2));
  for (std::uint64_t handle : {1, 3, 4, 5}) EXPECT_TRUE(held(app, handle)) << handle;

  // Without lookups, loads push out in load order; a request over the limit still counts as use.
  App fresh;
  for (int i = 0; i < 4; ++i) handle_of(fresh.load("thumb_firmware.elf"));
  std::vector<std::uint64_t> too_many(4097, 1);
  EXPECT_FALSE(fresh.resolve(1, too_many).has_value());
  handle_of(fresh.load("thumb_firmware.elf"));
  EXPECT_TRUE(held(fresh, 1));
  EXPECT_FALSE(held(fresh, 2));
}

TEST(DwarfState, AnEvictedImageStaysAliveForTheWorkerThatHoldsIt) {
  App app;
  std::uint64_t handle = handle_of(app.load("thumb_firmware.elf"));
  Reply before = app.resolve(handle, {0x0800001b});

  // What the resolution command holds once its lookup is done.
  ElfImage image = (*app.states.get<DwarfState>().cache().lock())->lookup(handle);
  for (int i = 0; i < 4; ++i) handle_of(app.load("host_x86_64.elf"));
  // The cache let go; the worker's reference keeps the bytes. The earlier resolution's job may
  // still be releasing its own reference on a pool thread after its reply was sent.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (image.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(image.use_count(), 1);

  std::vector<std::uint64_t> addresses = {0x0800001b};
  auto resolved = resolve_addresses(*image, addresses, true);
  ASSERT_TRUE(resolved.has_value());
  ASSERT_EQ(resolved->size(), 1u);
  EXPECT_EQ((*resolved)[0].frames.size(), 3u);
  EXPECT_EQ(app.resolve(handle, {0x0800001b}), kNotLoaded);
}

TEST(DwarfState, ConcurrentLoadsAndResolutionsWhileImagesAreEvicted) {
  App app;
  std::uint64_t first = handle_of(app.load("thumb_firmware.elf"));
  Reply expected = app.resolve(first, std::vector<std::uint64_t>(4096, 0x0800001b));
  std::vector<std::thread> threads;
  std::vector<Reply> replies(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      replies[i] = i % 2 ? app.load("thumb_firmware.zlib.elf")
                         : app.resolve(first, std::vector<std::uint64_t>(4096, 0x0800001b));
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; i += 2) EXPECT_TRUE(replies[i] == expected || replies[i] == kNotLoaded);
  for (int i = 1; i < 8; i += 2) EXPECT_TRUE(replies[i].has_value());
}

TEST(DwarfState, APoisonedLockFailsBothCommandsForGood) {
  App app;
  std::uint64_t handle = handle_of(app.load("thumb_firmware.elf"));
  try {
    auto guard = app.states.get<DwarfState>().cache().lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  const Reply poisoned = std::unexpected("poisoned lock: another task failed inside");
  EXPECT_EQ(app.load("thumb_firmware.elf"), poisoned);
  EXPECT_EQ(app.resolve(handle, {1}), poisoned);
  EXPECT_EQ(app.resolve(handle, {}), poisoned);
}

}  // namespace
}  // namespace korvane::test
