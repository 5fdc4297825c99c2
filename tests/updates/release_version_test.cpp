/*
 * Checks release version parsing and ordering. compare() parses both texts and returns the
 * comparator's result, and every malformed text must be refused with one message that quotes it.
 */
#include "updates/release_version.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Returns compare_release_versions' result, which the cases expect to be 1, 0 or -1.
int compare(const char* a, const char* b) {
  auto x = parse_release_version(a), y = parse_release_version(b);
  EXPECT_TRUE(x && y) << a << " " << b;
  return compare_release_versions(*x, *y);
}

TEST(ReleaseVersion, RanksBySemanticVersionPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // A lowercase v prefix and build metadata are ignored. Numeric pre-release parts compare as
  // numbers (rc.2 before rc.10) and rank below alphanumeric ones.
  const Case cases[] = {
      {"1.0.1", "1.0.0", 1},
      {"1.0.0", "1.0.0", 0},
      {"v1.0.0", "1.0.0", 0},
      {"1.0.0+build.7", "1.0.0", 0},
      {"0.9.9", "1.0.0", -1},
      {"1.10.0", "1.9.0", 1},
      {"2.0.0", "1.99.99", 1},
      {"1.0.0-rc.1", "1.0.0", -1},
      {"1.0.1-rc.1", "1.0.0", 1},
      {"1.0.0-rc.2", "1.0.0-rc.10", -1},
      {"1.0.0-alpha", "1.0.0-1", 1},
      {"1.0.0-alpha.1", "1.0.0-alpha", 1},
      {"1.0.0-beta", "1.0.0-alpha", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(ReleaseVersion, MalformedVersionsAreRefused) {
  // Missing or extra parts, leading zeros, empty identifiers, a capital V, a leading blank and an
  // oversized major number are all refused.
  for (const char* text :
       {"", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "1.0.0-", "1.0.0-01", "1.0.0-a..b", "1.0.0+",
        "V1.0.0", " 1.0.0", "99999999999999999999.0.0"}) {
    auto version = parse_release_version(text);
    ASSERT_FALSE(version) << text;
    EXPECT_EQ(version.error(), "'" + std::string(text) + "' is not a version of the form 1.2.3");
  }
}

}  // namespace
}  // namespace korvane
