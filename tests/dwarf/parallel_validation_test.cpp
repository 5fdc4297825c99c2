// Loading an image whose .debug_info is large enough for its units to be checked side by side,
// several loads at once while resolutions of an earlier load run: every good load and every
// resolution gives what one at a time gives, and a damaged image fails with the text of its
// lowest damaged unit whichever thread checked which unit.
#include "dwarf_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvane::test {
namespace {

template <class T>
T read_le(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

struct Section {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// A section of a 64-bit little-endian ELF file, by name.
Section section(const std::vector<std::uint8_t>& elf, std::string_view name) {
  auto headers = read_le<std::uint64_t>(elf, 0x28);
  auto count = read_le<std::uint16_t>(elf, 0x3c);
  auto names_header = headers + 0x40 * read_le<std::uint16_t>(elf, 0x3e);
  auto names = read_le<std::uint64_t>(elf, names_header + 0x18);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t header = headers + 0x40 * i;
    auto text =
        reinterpret_cast<const char*>(elf.data() + names + read_le<std::uint32_t>(elf, header));
    if (name == text) {
      return {read_le<std::uint64_t>(elf, header + 0x18),
              read_le<std::uint64_t>(elf, header + 0x20)};
    }
  }
  throw std::runtime_error("no section " + std::string(name));
}

// The offsets of the 32-bit-format units (or line tables) that make up a section.
std::vector<std::size_t> unit_offsets(const std::vector<std::uint8_t>& elf, Section s) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < s.size; at += 4 + read_le<std::uint32_t>(elf, s.offset + at)) {
    offsets.push_back(at);
  }
  return offsets;
}

struct ManyUnitImage {
  std::vector<std::uint8_t> bytes = read_file(KORVANE_MANY_UNITS_ELF);
  Section info = section(bytes, ".debug_info");
  Section line = section(bytes, ".debug_line");
  std::vector<std::size_t> units = unit_offsets(bytes, info);
  std::vector<std::size_t> line_tables = unit_offsets(bytes, line);
};

const ManyUnitImage& many_unit_image() {
  static const ManyUnitImage image;
  return image;
}

// Damages the image in units (or their line tables) `damaged` and names the text of `reported`.
struct Damage {
  const char* what;
  bool line_tables;
  std::vector<std::size_t> damaged;
  std::size_t reported;
};

std::vector<std::uint8_t> damage(const ManyUnitImage& image, const Damage& d) {
  std::vector<std::uint8_t> bytes = image.bytes;
  for (std::size_t i : d.damaged) {
    if (d.line_tables) {
      // A version-5 line table: its 18-byte fixed header and standard opcode lengths are followed
      // by the directory entry format count and the first (content type, form) pair, whose form
      // becomes 0, which no reader knows.
      std::size_t table = image.line.offset + image.line_tables[i];
      EXPECT_EQ(read_le<std::uint16_t>(bytes, table + 4), 5);
      std::size_t opcode_base = bytes[table + 17];
      bytes[table + 18 + (opcode_base - 1) + 2] = 0;
    } else {
      // A version-5 compile unit's header is 12 bytes long; its unit DIE becomes a null entry.
      bytes[image.info.offset + image.units[i] + 12] = 0;
    }
  }
  return bytes;
}

std::string expected_text(const ManyUnitImage& image, const Damage& d) {
  if (d.line_tables) {
    return fmt::format("Invalid DWARF data: line table at 0x{:x} uses unsupported form 0x0",
                       image.line_tables[d.reported]);
  }
  return fmt::format("Invalid DWARF data: unit at 0x{:x} has no unit DIE", image.units[d.reported]);
}

// Entries of the functions with debug data in a load's list, as return addresses of calls made at
// their first byte: as many as one request takes.
std::vector<std::uint64_t> return_addresses(const Reply& loaded) {
  boost::json::value list = parse(loaded);
  std::vector<std::uint64_t> entries;
  for (const auto& f : list.at("functions").as_array()) {
    if (!f.at("source").is_null())
      entries.push_back(boost::json::value_to<std::uint64_t>(f.at("address")));
  }
  std::size_t stride = entries.size() / 4096 + 1;
  std::vector<std::uint64_t> addresses;
  for (std::size_t i = 0; i < entries.size(); i += stride) addresses.push_back(entries[i] + 1);
  return addresses;
}

// Every job on its own thread, all at once.
void run_side_by_side(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::jthread> threads;
  for (const auto& job : jobs) threads.emplace_back(job);
}

TEST(DwarfParallelValidation, ImageIsLargeEnoughToBeCheckedSideBySide) {
  const ManyUnitImage& image = many_unit_image();
  EXPECT_GE(image.info.size, std::size_t{1} << 20);
  EXPECT_EQ(image.units.size(), 6u);
  EXPECT_EQ(image.line_tables.size(), image.units.size());
}

TEST(DwarfParallelValidation, LoadsAndResolutionsSideBySideGiveWhatOneAtATimeGives) {
  const ManyUnitImage& image = many_unit_image();
  App resolver;
  Reply loaded = resolver.call("dwarf_load_elf", raw_body(image.bytes));
  std::uint64_t handle = handle_of(loaded);

  std::vector<std::uint64_t> addresses = return_addresses(loaded);
  ASSERT_GT(addresses.size(), 2000u);
  Reply resolved = resolver.resolve(handle, addresses);
  boost::json::value answers = parse(resolved);
  for (const auto& entry : answers.as_array()) {
    const auto& frames = entry.at("frames").as_array();
    ASSERT_FALSE(frames.empty()) << entry;
    EXPECT_FALSE(frames.front().at("function").is_null()) << entry;
  }

  std::vector<std::function<void()>> jobs;
  for (int i = 0; i < 2; ++i) {
    // A fresh state hands out handle 1 as the first load did.
    jobs.emplace_back(
        [&] { EXPECT_EQ(App().call("dwarf_load_elf", raw_body(image.bytes)), loaded); });
  }
  for (int i = 0; i < 3; ++i) {
    jobs.emplace_back([&] {
      for (int round = 0; round < 2; ++round)
        EXPECT_EQ(resolver.resolve(handle, addresses), resolved);
    });
  }
  run_side_by_side(jobs);
}

TEST(DwarfParallelValidation, DamagedUnitsFailWithTheLowestOnesTextWhileOthersResolve) {
  const ManyUnitImage& image = many_unit_image();
  const Damage cases[] = {
      {"two unit DIEs", false, {2, 4}, 2},
      {"the last unit DIE", false, {5}, 5},
      {"two line tables", true, {4, 2}, 2},
      {"the last line tables", true, {4, 5}, 4},
  };
  App resolver;
  Reply loaded = resolver.call("dwarf_load_elf", raw_body(image.bytes));
  std::uint64_t handle = handle_of(loaded);
  std::vector<std::uint64_t> addresses = return_addresses(loaded);
  Reply resolved = resolver.resolve(handle, addresses);

  std::vector<std::function<void()>> jobs;
  for (const Damage& d : cases) {
    jobs.emplace_back([&] {
      Reply reply = App().call("dwarf_load_elf", raw_body(damage(image, d)));
      ASSERT_FALSE(reply.has_value()) << d.what;
      EXPECT_EQ(reply.error(), expected_text(image, d)) << d.what;
    });
  }
  jobs.emplace_back([&] {
    for (int round = 0; round < 4; ++round)
      EXPECT_EQ(resolver.resolve(handle, addresses), resolved);
  });
  run_side_by_side(jobs);
}

}  // namespace
}  // namespace korvane::test
