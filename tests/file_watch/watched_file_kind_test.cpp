/*
 * Tests the two mappings for watched files: a kind text to a WatchedFileKind, which matches
 * exactly and case-sensitively, and a path with a kind to whether the extension of its final
 * component belongs to that kind, compared ignoring ASCII case.
 */
#include "file_watch/watched_file_kind.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(WatchedFileKind, OnlyTheExactKindTextsAreKnown) {
  EXPECT_EQ(watched_file_kind("elf"), WatchedFileKind::Elf);
  EXPECT_EQ(watched_file_kind("snapshot"), WatchedFileKind::Snapshot);
  // Capitalised, padded or empty texts, and an extension such as "bin", are all unknown.
  for (const char* text : {"ELF", "Snapshot", "snapshot ", "", "bin"})
    EXPECT_EQ(watched_file_kind(text), std::nullopt) << text;
}

TEST(WatchedFileKind, ExtensionOfTheFinalComponentIgnoringAsciiCase) {
  struct Case {
    const char* path;
    WatchedFileKind kind;
    bool accepted;
  };
  // Only the final component counts: "/data.bin/run" has no extension, and "/data/.bin" is a
  // dot-file name with none. A trailing dot leaves an empty extension, and the elf kind accepts
  // only "elf".
  const Case cases[] = {
      {"/data/run.BIN", WatchedFileKind::Snapshot, true},
      {"/data/Run.Dump", WatchedFileKind::Snapshot, true},
      {"run.bin", WatchedFileKind::Snapshot, true},
      {"/data/run.bin.txt", WatchedFileKind::Snapshot, false},
      {"/data/.bin", WatchedFileKind::Snapshot, false},
      {"/data/run", WatchedFileKind::Snapshot, false},
      {"/data.bin/run", WatchedFileKind::Snapshot, false},
      {"/data/run.", WatchedFileKind::Snapshot, false},
      {"/data/run.elf", WatchedFileKind::Snapshot, false},
      {"/fw/fw.ELF", WatchedFileKind::Elf, true},
      {"/fw/fw.elf32", WatchedFileKind::Elf, false},
      {"/fw/fw.bin", WatchedFileKind::Elf, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(has_watched_extension(c.path, c.kind), c.accepted) << c.path;
}

}  // namespace
}  // namespace korvane
