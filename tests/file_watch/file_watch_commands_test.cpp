// The three watched-file commands through the real dispatcher, with a scripted dialog.
#include "file_watch/file_watch_state.hpp"
#include "harness/command_host.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::CommandHost;

// Answers each dialog with the next scripted answer and records the filters it was shown.
class ScriptedPicker : public FilePicker {
 public:
  // Each dialog consumes the front answer, so the deque's order is the order in which the test's
  // dialogs are answered.
  explicit ScriptedPicker(std::deque<PickedFile> answers) : answers_(std::move(answers)) {}
  // The filter is recorded before the empty check, so a dialog that throws for lack of an answer
  // still shows up in `shown`. The throw is how the failed-dialog test makes the dialog job fail.
  PickedFile pick_existing_file(const FileFilter& filter) override {
    shown.push_back(std::string(filter.name) + ":" + fmt_extensions(filter));
    if (answers_.empty()) throw std::runtime_error("no scripted answer left");
    PickedFile next = std::move(answers_.front());
    answers_.pop_front();
    return next;
  }
  // One entry per dialog opened, in order, formatted as "name:ext,ext". A kind refused before any
  // dialog adds nothing here.
  std::vector<std::string> shown;

 private:
  // Joins the extensions with commas and no leading comma: {bin, dump} gives "bin,dump", and an
  // empty list gives "".
  static std::string fmt_extensions(const FileFilter& filter) {
    std::string out;
    for (auto e : filter.extensions) out += (out.empty() ? "" : ",") + std::string(e);
    return out;
  }
  std::deque<PickedFile> answers_;
};

// Each test gets a fresh CommandHost and a directory named after the process id. TearDown deletes
// that directory with everything written into it.
class FileWatchCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvane-watch-cmd-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces whatever picker the host's FileWatchState held before. The returned pointer lets a
  // test read `shown` after the commands have run.
  std::shared_ptr<ScriptedPicker> answer(std::deque<PickedFile> answers) {
    auto picker = std::make_shared<ScriptedPicker>(std::move(answers));
    host_.states().get<FileWatchState>().use_picker(picker);
    return picker;
  }
  // The temporary ofstream is destroyed at the end of the full expression, which flushes and
  // closes it, so the content is on disk before the path is returned.
  fs::path write(const std::string& name, std::string_view content) {
    fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // ok and err each expect one outcome and return "" on the other. A wrong outcome therefore fails
  // the EXPECT here and also makes the caller's comparison fail visibly.
  std::string ok(const std::string& command, const std::string& args) {
    Reply reply = host_.call(command, args).reply;
    EXPECT_TRUE(reply) << command << " " << args << ": " << reply.error();
    return reply.value_or("");
  }
  std::string err(const std::string& command, const std::string& args) {
    Reply reply = host_.call(command, args).reply;
    EXPECT_FALSE(reply) << command << " " << args << ": " << reply.value_or("");
    return reply ? "" : reply.error();
  }

  CommandHost host_;
  fs::path dir_;
};

TEST_F(FileWatchCommands, IdsFollowInSequenceAcrossKindsCancelsAndRefusals) {
  fs::path run = write("run.BIN", "abc"), fw = write("fw.ELF", ""), txt = write("run.bin.txt", "");
  // Answers in order: a good snapshot, a cancel, a wrong extension, a refusal text, a good ELF.
  // The "ELF" kind call sits between the last two and takes no answer.
  auto picker = answer({run, std::nullopt, txt, std::unexpected(std::string("not local")), fw});

  EXPECT_EQ(ok("select_watch_file", R"({"kind":"snapshot"})"),
            R"({"id":1,"name":"run.BIN","path":")" + run.string() + R"("})");
  EXPECT_EQ(ok("select_watch_file", R"({"kind":"elf"})"), "null");
  EXPECT_EQ(err("select_watch_file", R"({"kind":"snapshot"})"),
            "Selected file has an unsupported extension.");
  EXPECT_EQ(err("select_watch_file", R"({"kind":"snapshot"})"), "not local");
  EXPECT_EQ(err("select_watch_file", R"({"kind":"ELF"})"), "Unsupported watched file type.");
  // Only successful selections take ids: the cancel, the refused extension, the refusal text and
  // the unknown kind consumed none, so the second success is id 2.
  EXPECT_EQ(ok("select_watch_file", R"({"kind":"elf"})"),
            R"({"id":2,"name":"fw.ELF","path":")" + fw.string() + R"("})");
  // The refused kind opened no dialog; each dialog offered only its kind's extensions.
  EXPECT_EQ(picker->shown,
            (std::vector<std::string>{"Profiler file:bin,dump", "Profiler file:elf",
                                      "Profiler file:bin,dump", "Profiler file:bin,dump",
                                      "Profiler file:elf"}));

  // 97, 98 and 99 are the ASCII bytes of "abc". The revision is the same text that watch_revision
  // gives for "abc" in the revision tests.
  EXPECT_EQ(ok("read_watch_file", R"({"id":1,"previousRevision":null})"),
            R"({"revision":"4aa3e4b34416e6c9","bytes":[97,98,99]})");
  // Leaving out previousRevision acts like null and returns the whole content, here an empty file.
  EXPECT_EQ(ok("read_watch_file", R"({"id":2})"), R"({"revision":"bd60acb658c79e45","bytes":[]})");
}

TEST_F(FileWatchCommands, NameWithoutTextFormShowsReplacementButReadsTheRealFile) {
  // A Latin-1 name, and beside it the file its text form would name.
  fs::path real = write("caf\xE9.bin", "abc");
  // Decoy at the displayed name, with no content. If reads followed the displayed name, they would
  // return empty bytes.
  write("caf\uFFFD.bin", "");
  answer({real});
  const std::string shown = "caf\uFFFD.bin";
  EXPECT_EQ(ok("select_watch_file", R"({"kind":"snapshot"})"),
            R"({"id":1,"name":")" + shown + R"(","path":")" + (dir_ / shown).string() + R"("})");
  EXPECT_EQ(ok("read_watch_file", R"({"id":1,"previousRevision":null})"),
            R"({"revision":"4aa3e4b34416e6c9","bytes":[97,98,99]})");
  fs::remove(real);
  // The decoy still exists under the shown name, yet the read fails. The registration keeps the
  // original bytes of the path.
  EXPECT_EQ(err("read_watch_file", R"({"id":1})"), "No such file or directory");
}

TEST_F(FileWatchCommands, ReleasedIdsStayInactiveAndReleasingIsIdempotent) {
  answer({write("run.dump", "abc")});
  ok("select_watch_file", R"({"kind":"snapshot"})");
  // A previousRevision equal to the current content's revision yields "null": nothing changed.
  EXPECT_EQ(ok("read_watch_file", R"({"id":1,"previousRevision":"4aa3e4b34416e6c9"})"), "null");
  // Releasing the same id twice, and then an id never issued, all succeed with "null".
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ok("release_watch_file", R"({"id":1})"), "null");
  EXPECT_EQ(ok("release_watch_file", R"({"id":99})"), "null");
  EXPECT_EQ(err("read_watch_file", R"({"id":1,"previousRevision":null})"),
            "File selection is no longer active.");
  // Only the prefix is checked; the parser's reason follows it. A string id is refused at argument
  // parsing.
  EXPECT_EQ(err("read_watch_file", R"({"id":"1"})")
                .find("invalid args `id` for command `read_watch_file`"),
            0u);
}

TEST_F(FileWatchCommands, DeletedFileFailsEachReadUntilItIsRestored) {
  fs::path path = write("run.bin", "abc");
  answer({path});
  ok("select_watch_file", R"({"kind":"snapshot"})");
  fs::remove(path);
  // The registration survives a missing file: each read fails on its own and none of them
  // unregisters it.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(err("read_watch_file", R"({"id":1})"), "No such file or directory");
  write("run.bin", "abc");
  // The restored file has the same content, so the old revision still matches and the read reports
  // no change.
  EXPECT_EQ(ok("read_watch_file", R"({"id":1,"previousRevision":"4aa3e4b34416e6c9"})"), "null");
}

TEST_F(FileWatchCommands, FailedDialogJobGivesTheRuntimesTextAndRegistersNothing) {
  // With no answers the picker throws, and the command's error carries the runtime's "panicked
  // with message" text.
  answer({});  // the picker throws
  EXPECT_NE(err("select_watch_file", R"({"kind":"elf"})").find("panicked with message"),
            std::string::npos);
  answer({write("fw.elf", "")});
  // The next success is still id 1, so the failed dialog registered nothing.
  EXPECT_EQ(ok("select_watch_file", R"({"kind":"elf"})").find(R"({"id":1,)"), 0u);
}

TEST_F(FileWatchCommands, PoisonedLockRefusesEveryCommand) {
  answer({write("fw.elf", "")});
  ok("select_watch_file", R"({"kind":"elf"})");
  // The guard is alive when the exception leaves the block, which is what poisons the registry's
  // lock.
  try {
    auto guard = host_.states().get<FileWatchState>().registry().lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  // A fresh answer rules out a missing answer as the reason the selection fails.
  answer({write("fw2.elf", "")});
  const std::string poisoned = "poisoned lock: another task failed inside";
  EXPECT_EQ(err("select_watch_file", R"({"kind":"elf"})"), poisoned);
  EXPECT_EQ(err("read_watch_file", R"({"id":1})"), poisoned);
  // Release refuses too, although it otherwise succeeds for any id.
  EXPECT_EQ(err("release_watch_file", R"({"id":1})"), poisoned);
}

TEST_F(FileWatchCommands, WithoutADialogSelectingFailsClearly) {
  // answer() is never called, so no picker is installed.
  EXPECT_EQ(err("select_watch_file", R"({"kind":"elf"})"), kNoFilePickerText);
}

}  // namespace
}  // namespace korvane
