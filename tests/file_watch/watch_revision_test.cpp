/*
 * Tests the revision text of watched content and the reading of watched files. watch_revision
 * turns bytes into a 16-character lowercase hex text. read_watched_file_revision gives an empty
 * optional when the given previous revision matches the file's, otherwise the bytes with their
 * revision, and an error text when the file is missing, too large or not a regular file. TempFile
 * supplies a per-test path under the temporary directory and removes it when it goes out of scope.
 */
#include "file_watch/watch_revision.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Copies each character of the text as one byte.
ByteBuffer bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

class TempFile {
 public:
  // The process id and a per-process counter keep two TempFiles from sharing a path. The
  // constructor creates no file, which the missing-file case relies on.
  TempFile()
      : path_(fs::temp_directory_path() /
              ("korvane-watch-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {}
  // fs::remove reports a path that does not exist by returning false, so a TempFile that was never
  // written is destroyed without error.
  ~TempFile() { fs::remove(path_); }
  const fs::path& path() const { return path_; }
  void write(std::string_view text) const { std::ofstream(path_, std::ios::binary) << text; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(WatchRevision, SipHash13OfLengthPrefixedContent) {
  struct Case {
    std::string content;
    std::string revision;
  };
  const Case cases[] = {
      {"", "bd60acb658c79e45"},
      {"abc", "4aa3e4b34416e6c9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(watch_revision(bytes_of(c.content)), c.revision) << c.content;

  // Every tail length and a whole block give distinct, well-formed texts.
  std::set<std::string> seen;
  // Lengths 0 through 17 give 18 contents, so 18 distinct revisions are expected below.
  for (std::string content; content.size() <= 17; content += 'x') {
    std::string r = watch_revision(bytes_of(content));
    EXPECT_EQ(r.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(r.size(), 16u);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 18u);
}

TEST(WatchRevision, UnchangedOnlyWhenThePreviousRevisionMatchesExactly) {
  TempFile file;
  file.write("abc");
  struct Case {
    std::optional<std::string> previous;
    bool changed;
  };
  // The match is exact text comparison: the uppercase spelling of the right revision, and the
  // empty file's revision, both count as changed.
  const Case cases[] = {
      {std::nullopt, true},
      {"4aa3e4b34416e6c9", false},
      {"4AA3E4B34416E6C9", true},
      {"bd60acb658c79e45", true},
  };
  for (const Case& c : cases) {
    auto read = read_watched_file_revision(file.path(), c.previous);
    ASSERT_TRUE(read) << read.error();
    // The outer expected is the read succeeding; an engaged inner optional means the content
    // changed and was returned.
    ASSERT_EQ(read->has_value(), c.changed) << c.previous.value_or("null");
    if (c.changed) {
      EXPECT_EQ((*read)->revision, "4aa3e4b34416e6c9");
      EXPECT_EQ((*read)->bytes, bytes_of("abc"));
    }
  }
}

TEST(WatchRevision, SixtyFourMiBIsTheLargestFileRead) {
  TempFile file;
  file.write("");
  // resize_file extends the file with zero bytes, giving a file of exactly the limit without
  // writing 64 MiB from the test.
  fs::resize_file(file.path(), kMaxWatchedFileBytes);
  auto read = read_watched_file_revision(file.path(), std::nullopt);
  ASSERT_TRUE(read) << read.error();
  ASSERT_TRUE(*read);
  EXPECT_EQ((*read)->bytes.size(), kMaxWatchedFileBytes);

  // One byte past the limit turns the read into an error.
  fs::resize_file(file.path(), kMaxWatchedFileBytes + 1);
  read = read_watched_file_revision(file.path(), std::nullopt);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Watched files must not exceed 64 MiB.");
}

TEST(WatchRevision, OpenAndReadFailuresGiveTheSystemsText) {
  TempFile missing;
  auto read = read_watched_file_revision(missing.path(), std::nullopt);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "No such file or directory");

  // The temporary directory exists, so this failure comes from reading it rather than opening it.
  read = read_watched_file_revision(fs::temp_directory_path(), std::nullopt);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Is a directory");
}

// A watched path replaced by a FIFO or a device must not hold a pool thread for ever.
TEST(WatchRevision, OnlyRegularFilesAreRead) {
  TempFile pipe;
  ASSERT_EQ(::mkfifo(pipe.path().c_str(), 0600), 0);
  // A name that is not text still gives a text.
  const fs::path latin1 = pipe.path().string() + "-caf\xE9";
  ASSERT_EQ(::mkfifo(latin1.c_str(), 0600), 0);
  const std::pair<fs::path, std::string> cases[] = {
      {pipe.path(), "Cannot read '" + pipe.path().string() + "': it is a FIFO, not a regular file"},
      {latin1,
       "Cannot read '" + pipe.path().string() + "-caf\uFFFD': it is a FIFO, not a regular file"},
      {"/dev/zero", "Cannot read '/dev/zero': it is a character device, not a regular file"},
  };
  for (const auto& [path, error] : cases) {
    auto read = read_watched_file_revision(path, std::nullopt);
    ASSERT_FALSE(read) << path;
    EXPECT_EQ(read.error(), error);
  }
  fs::remove(latin1);
}

}  // namespace
}  // namespace korvane
