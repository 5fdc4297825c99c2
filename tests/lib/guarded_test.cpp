#include "lib/guarded.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

TEST(Guarded, PoisonedOnlyWhenReleasedDuringUnwinding) {
  Guarded<int> value(1);
  {
    auto guard = value.lock();
    ASSERT_TRUE(guard);
    **guard = 2;
  }
  // An exception thrown and caught while the guard is held, but not unwinding past it, is fine.
  {
    auto guard = value.lock();
    try {
      throw std::runtime_error("inner");
    } catch (const std::exception&) {
    }
  }
  ASSERT_TRUE(value.lock());
  EXPECT_EQ(**value.lock(), 2);

  try {
    auto guard = value.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::exception&) {
  }
  EXPECT_TRUE(value.poisoned());
  EXPECT_FALSE(value.lock());
  EXPECT_FALSE(value.lock());
}

}  // namespace
}  // namespace korvane
