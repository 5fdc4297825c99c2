// dwarf_load_elf through the dispatcher, on real ELF files.
#include "dwarf_test_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using boost::json::value_to;

// One function-list entry flattened for comparison; null JSON strings become empty strings so the
// expected lists can be written as plain literals.
struct Listed {
  std::uint64_t address;
  std::uint64_t size;
  std::string name;
  std::string demangled;  // "" for null
  std::string source;     // "" for null
};

std::vector<Listed> functions_of(const Reply& reply) {
  std::vector<Listed> out;
  boost::json::value v = parse(reply);
  for (const auto& f : v.at("functions").as_array()) {
    // A null value maps to an empty string; any other non-string value makes as_string throw.
    auto text = [&](const char* key) {
      const auto& v = f.at(key);
      return v.is_null() ? std::string() : std::string(v.as_string());
    };
    out.push_back({value_to<std::uint64_t>(f.at("address")), value_to<std::uint64_t>(f.at("size")),
                   text("name"), text("demangled"), text("source")});
  }
  return out;
}

bool operator==(const Listed& a, const Listed& b) {
  return a.address == b.address && a.size == b.size && a.name == b.name &&
         a.demangled == b.demangled && a.source == b.source;
}

// gtest calls PrintTo to show a Listed in failure messages, with the address in hex.
void PrintTo(const Listed& f, std::ostream* os) {
  *os << std::hex << f.address << std::dec << " " << f.size << " " << f.name << " [" << f.demangled
      << "] [" << f.source << "]";
}

TEST(DwarfLoadElf, ThumbFirmwareListsFunctionsAtEvenAddressesWithSources) {
  App app;
  Reply reply = app.load("thumb_firmware.elf");
  auto v = parse(reply);
  // A fresh App hands out handle 1 to its first load.
  EXPECT_EQ(v.at("handle"), 1);
  EXPECT_EQ(v.at("architecture"), "Arm");
  EXPECT_EQ(v.at("hasDwarf"), true);
  // Mapping symbols ($t, $d) are left out; the local handler and its global alias share an
  // address and the global name wins; the assembler routine's source comes from the assembler's
  // own debug data.
  std::vector<Listed> expected = {
      {0x08000000, 12, "hw_write", "", "/fixtures/src/firmware.c:4"},
      {0x0800000c, 40, "outer_task", "", "/fixtures/src/firmware.c:17"},
      {0x08000034, 6, "global_handler", "", "/fixtures/src/firmware.c:21"},
      {0x0800003c, 6, "weak_hook", "", "/fixtures/src/firmware.c:24"},
      {0x08000044, 24, "reset_entry", "", "/fixtures/src/firmware.c:28"},
      {0x0800005c, 8, "asm_spin", "", "/fixtures/src/startup.S:8"},
  };
  EXPECT_EQ(functions_of(reply), expected);
}

TEST(DwarfLoadElf, DemanglesCplusplusAndBothRustSchemes) {
  App app;
  std::map<std::string, std::string> demangled;
  for (const char* fixture : {"cpp_unit.elf", "rust_names.elf"}) {
    // Both fixtures load into one App and their names merge into one map. A name absent from both
    // would read as empty through operator[], the same as a null demangled value.
    for (const Listed& f : functions_of(app.load(fixture))) demangled[f.name] = f.demangled;
  }
  EXPECT_EQ(demangled["_ZN7sensors6sampleEii"], "sensors::sample(int, int)");
  // A GCC clone suffix such as .isra.0 is kept after the demangled name, in parentheses.
  EXPECT_EQ(demangled["_ZNK7sensors6Filter5applyEi.isra.0"],
            "sensors::Filter::apply(int) const (.isra.0)");
  // These names are plain C symbols, so demangled is null and reads as empty.
  EXPECT_EQ(demangled["cpp_entry"], "");
  EXPECT_EQ(demangled["_ZN11rust_legacy15legacy_checksum17hbc7b4bf76f2ff5d8E"],
            "rust_legacy::legacy_checksum");
  EXPECT_EQ(demangled["_ZN61_$LT$rust_legacy..Meter$u20$as$u20$core..default..Default$GT$"
                      "7default17hcd832a6ec7175f87E"],
            "<rust_legacy::Meter as core::default::Default>::default");
  EXPECT_EQ(demangled["_RINvNtCsbt0fQicOZbh_10rust_names9telemetry6encodemEB4_"],
            "rust_names::telemetry::encode::<u32>");
  EXPECT_EQ(demangled["_start"], "");
}

TEST(DwarfLoadElf, CompressedDebugSectionsGiveTheSameResultAsPlainOnes) {
  const std::pair<const char*, const char*> variants[] = {
      {"thumb_firmware.elf", "thumb_firmware.zlib.elf"},
      {"thumb_firmware.elf", "thumb_firmware.zstd.elf"},
      {"thumb_firmware.elf", "thumb_firmware.zlib-gnu.elf"},
      {"rust_names.elf", "rust_names.zstd.elf"},
      {"big_endian.elf", "big_endian.zlib.elf"},
  };
  for (auto [plain, compressed] : variants) {
    // Each load gets its own App, so both replies carry handle 1, and the whole replies, handle
    // included, must match.
    Reply a = App().load(plain);
    Reply b = App().load(compressed);
    ASSERT_TRUE(a.has_value()) << plain;
    EXPECT_EQ(a, b) << compressed;
  }
}

TEST(DwarfLoadElf, FilesWithoutSymbolsOrDebugDataStillLoad) {
  App app;
  // A stripped file still loads, with no debug data and an empty function list.
  auto stripped = parse(app.load("thumb_firmware.stripped.elf"));
  EXPECT_EQ(stripped.at("hasDwarf"), false);
  EXPECT_TRUE(stripped.at("functions").as_array().empty());
  // These keep the symbol table, so all six functions are listed, but every source is null.
  for (const char* fixture : {"thumb_firmware.nodebug.elf", "thumb_firmware.empty_info.elf"}) {
    Reply reply = app.load(fixture);
    EXPECT_EQ(parse(reply).at("hasDwarf"), false) << fixture;
    auto functions = functions_of(reply);
    EXPECT_EQ(functions.size(), 6u) << fixture;
    for (const Listed& f : functions) EXPECT_EQ(f.source, "") << fixture << " " << f.name;
  }
}

TEST(DwarfLoadElf, DamagedFilesFailWithTheirTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"corrupt_unit_length.elf",
       "Invalid DWARF data: unit at 0x0 has a length of 0x7ffffff0 beyond the section end"},
      {"corrupt_version.elf", "Invalid DWARF data: unit at 0x0 has unsupported version 9"},
      {"corrupt_abbrev_offset.elf",
       "Invalid DWARF data: abbreviation offset 0xfffff0 is outside .debug_abbrev"},
      {"corrupt_die_code.elf",
       "Invalid DWARF data: DIE at 0xc uses undeclared abbreviation code 126"},
      {"corrupt_line_form.elf", "Invalid DWARF data: line table at 0xde uses unsupported form 0x0"},
      {"damaged_zlib_size_mismatch.elf",
       "Cannot read .debug_info: Uncompressed data size does not match compression header"},
      {"damaged_zlib_huge_size.elf",
       "Cannot read .debug_info: Uncompressed size 4294967280 exceeds the 1073741336 bytes left of "
       "the 1 GiB allowed for debug sections"},
      {"damaged_zlib_bad_stream.elf", "Cannot read .debug_info: Invalid zlib compressed data"},
      {"damaged_unknown_compression.elf",
       "Cannot read .debug_info: Unsupported ELF compression type"},
      {"damaged_zstd_bad_stream.elf", "Cannot read .debug_info: Invalid zstd compressed data"},
      {"damaged_gnu_size_mismatch.elf",
       "Cannot read .zdebug_info: Uncompressed data size does not match compression header"},
      {"damaged_gnu_huge_size.elf",
       "Cannot read .zdebug_info: Uncompressed size 1099511627776 exceeds the 1073741336 bytes "
       "left "
       "of the 1 GiB allowed for debug sections"},
  };
  // A single App serves every case, so the final load proves that none of the failed loads used up
  // a handle.
  App app;
  for (auto [fixture, text] : cases) {
    EXPECT_EQ(app.load(fixture), Reply(std::unexpected(text))) << fixture;
  }
  // Failed loads take no handle.
  EXPECT_EQ(handle_of(app.load("host_x86_64.elf")), 1u);
}

TEST(DwarfLoadElf, BodySizeIsCheckedBeforeParsing) {
  App app;
  // 64u << 20 is 64 MiB, so one byte more is refused with the size text before any parsing.
  Reply over = app.call("dwarf_load_elf", RawBody((64u << 20) + 1, 0));
  EXPECT_EQ(over, Reply(std::unexpected("ELF files must not exceed 64 MiB.")));

  // At the limit the body is parsed (and these zeros are no ELF file).
  Reply at = app.call("dwarf_load_elf", RawBody(64u << 20, 0));
  // Guards error() below, which must not be read on a successful reply.
  ASSERT_FALSE(at.has_value());
  EXPECT_TRUE(at.error().starts_with("Unsupported ELF file: ")) << at.error();

  // An empty body passes the size check and then fails as an unsupported ELF file.
  Reply empty = app.call("dwarf_load_elf", RawBody());
  ASSERT_FALSE(empty.has_value());
  EXPECT_TRUE(empty.error().starts_with("Unsupported ELF file: ")) << empty.error();

  // Any string payload is refused, whatever JSON it holds, because this command accepts only a raw
  // body.
  for (const char* json : {"{}", "[1,2]", "null"}) {
    EXPECT_EQ(app.call("dwarf_load_elf", std::string(json)),
              Reply(std::unexpected("Expected raw ELF bytes in the request body.")));
  }
}

}  // namespace
}  // namespace korvane::test
