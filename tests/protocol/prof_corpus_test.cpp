// Runs the golden PROF corpus (tests/fixtures/prof) through the decoder and its JSON writer, and
// through the real dispatcher in korvane-invoke; both must reply exactly as the corpus states.
#include "lib/json_args.hpp"
#include "support/prof_corpus/corpus_file.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(KORVANE_FIXTURES) / "prof";

std::string read_text(const fs::path& path) {
  // Binary mode keeps the bytes exactly as stored, so the text comparison with case_file_text sees
  // any line-ending difference.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct StoredCase {
  std::string name;
  DecodeCase decode;
  std::string expected;  // the raw text of `expected`
};

std::vector<std::uint8_t> from_hex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  // Reads two hex digits at a time; a trailing odd digit is dropped because the loop needs a full
  // pair, and std::stoi throws on a non-hex pair.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::vector<StoredCase> stored_cases() {
  std::vector<StoredCase> out;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".json") continue;
    std::string text = read_text(entry.path());
    // Parsing with ArgObject first reports and skips a file that does not parse; the expected
    // reply is then taken from it as raw text, so comparisons are against the exact stored bytes
    // rather than a reformatted value.
    auto object = ArgObject::parse(text);
    if (!object) ADD_FAILURE() << entry.path() << ": " << object.error();
    if (!object) continue;
    boost::json::object doc = boost::json::parse(text).as_object();
    StoredCase c;
    c.name = entry.path().stem().string();
    c.decode.input = from_hex(doc.at("input").as_string());
    c.decode.salvage = doc.at("salvage").as_bool();
    c.expected = std::string(*object->find("expected"));
    out.push_back(std::move(c));
  }
  return out;
}

// The stored corpus is what the case list produces, with nothing stale beside it.
TEST(ProfCorpus, StoredFilesAreCurrent) {
  auto cases = prof_decode_cases();
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    files += entry.path().extension() == ".json";
  // A count mismatch means a stale file or a missing one; the per-case comparison below then names
  // which case differs.
  EXPECT_EQ(files, cases.size()) << "regenerate with korvane-prof-corpus " << kCorpus;
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(read_text(kCorpus / (c.name + ".json")), case_file_text(c))
        << c.name << ": regenerate with korvane-prof-corpus " << kCorpus;
  }
}

TEST(ProfCorpus, DecoderRepliesAsStored) {
  auto cases = stored_cases();
  // The lower bound stops an empty or missing corpus folder from passing with no cases checked.
  ASSERT_GE(cases.size(), 60u);
  for (const StoredCase& c : cases) EXPECT_EQ(decode_reply_json(c.decode), c.expected) << c.name;
}

TEST(ProfCorpus, DispatcherRepliesAsStored) {
  // The temporary folder is shared with every other test process on the machine.
  fs::path args = fs::path(::testing::TempDir()) / ("prof_corpus_args." + std::to_string(getpid()) + ".json");
  for (const StoredCase& c : stored_cases()) {
    {
      std::ofstream out(args);
      out << "{\"bytes\":[";
      for (std::size_t i = 0; i < c.decode.input.size(); ++i) {
        out << (i ? "," : "") << int{c.decode.input[i]};
      }
      out << "],\"salvage\":" << (c.decode.salvage ? "true" : "false") << "}";
    }
    std::string command =
        std::string(KORVANE_BIN) + "/korvane-invoke parse_dump_bytes < " + args.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string reply;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) reply.append(buf, n);
    int status = pclose(pipe);
    EXPECT_EQ(reply, c.expected + "\n") << c.name;
    // Ok replies must exit with status 0 and every error reply with status 1.
    EXPECT_EQ(WEXITSTATUS(status), c.expected.starts_with("{\"ok\"") ? 0 : 1) << c.name;
  }
}

}  // namespace
}  // namespace korvane::testing
