// korvane-prof-corpus DIR: writes the golden PROF decode cases to DIR, one JSON file per case.
// Each case is decoded first; a case whose outcome differs from its expectation (worked out
// from the snapshot's description, not from its bytes) stops the run, so the corpus records
// only outcomes that were checked independently.
#include "corpus_file.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvane-prof-corpus DIR\n";
    return 2;
  }
  auto cases = korvane::testing::prof_decode_cases();
  bool ok = true;
  for (const auto& c : cases) {
    std::string expected = korvane::testing::expected_reply_json(c);
    std::string got = korvane::testing::decode_reply_json(c);
    if (got != expected) {
      std::cerr << c.name << ":\n  expected " << expected << "\n  got      " << got << "\n";
      ok = false;
    }
  }
  if (!ok) return 1;
  for (const auto& c : cases) {
    std::ofstream out(std::string(argv[1]) + "/" + c.name + ".json");
    out << korvane::testing::case_file_text(c);
    if (!out) {
      std::cerr << "cannot write " << c.name << "\n";
      return 1;
    }
  }
  std::cout << cases.size() << " cases written to " << argv[1] << "\n";
  return 0;
}
