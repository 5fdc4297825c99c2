/*
 * Tests how a suggested download name becomes the name a file is saved under: only the last path
 * component is kept, a name with nothing usable becomes "download", and a name already taken gets
 * a counter. The parameterised cases supply the existing names through the taken predicate, and a
 * second test checks clean_file_name against a fixture table shared with the front end.
 */
#include "shell/download_name.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace korvane::shell {
namespace {

struct NameCase {
  const char* suggested;
  std::set<std::string> existing;
  const char* expected;
};

class DownloadFileName : public testing::TestWithParam<NameCase> {};

TEST_P(DownloadFileName, KeepsTheBaseNameAndNeverReplacesAFile) {
  const NameCase& c = GetParam();
  const auto taken = [&](const std::string& name) { return c.existing.contains(name); };
  EXPECT_EQ(download_file_name(c.suggested, taken), c.expected);
}

// Both slash kinds split components, so "..\\..\\win\\report.md" gives "report.md". The counter
// goes before the first dot after the start, so "p.telemetry.json" with two names taken becomes "p
// (2).telemetry.json", while ".hidden" gets its counter at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFileName,
    testing::Values(NameCase{"profiler_ab.csv", {}, "profiler_ab.csv"},
                    NameCase{"../../outside/notes/report.md", {}, "report.md"},
                    NameCase{"/etc/passwd", {}, "passwd"},
                    NameCase{"..\\..\\win\\report.md", {}, "report.md"},
                    NameCase{"folder/name/", {}, "name"}, NameCase{"..", {}, "download"},
                    NameCase{"a/.", {}, "download"}, NameCase{"", {}, "download"},
                    NameCase{"///", {}, "download"}, NameCase{".hidden", {}, ".hidden"},
                    NameCase{"korvane.profproj", {"korvane.profproj"}, "korvane (1).profproj"},
                    NameCase{"p.telemetry.json",
                             {"p.telemetry.json", "p (1).telemetry.json"},
                             "p (2).telemetry.json"},
                    NameCase{"notes", {"notes"}, "notes (1)"},
                    NameCase{".hidden", {".hidden"}, ".hidden (1)"},
                    NameCase{"..", {"download"}, "download (1)"}));

// The front end cleans the names it saves under by the same rule, against the same table.
TEST(CleanFileName, FollowsTheTableSharedWithTheFrontEnd) {
  std::ifstream file(KORVANE_FIXTURES "/download_names.json");
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const auto table = boost::json::parse(text).as_array();
  // An empty table would let the loop pass without checking anything.
  ASSERT_FALSE(table.empty());
  for (const auto& entry : table) {
    const std::string suggested(entry.at("suggested").as_string());
    SCOPED_TRACE(suggested);
    EXPECT_EQ(clean_file_name(suggested), std::string(entry.at("saved").as_string()));
  }
}

}  // namespace
}  // namespace korvane::shell
