// Compressed debug sections from hostile files: a declared size far beyond what the file could
// need is refused before anything is inflated, a damaged first unit header ends the inflation as
// soon as its bytes exist, and loads in progress share one budget for their output.
#include "dwarf/decompression_budget.hpp"
#include "dwarf/section_decompress.hpp"
#include "dwarf_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zlib(const Bytes& data, int level) {
  uLongf size = compressBound(data.size());
  Bytes out(size);
  compress2(out.data(), &size, data.data(), data.size(), level);
  out.resize(size);
  return out;
}

Bytes zstd(const Bytes& data) {
  Bytes out(ZSTD_compressBound(data.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 19));
  return out;
}

std::uint32_t get32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// An ELF compressed section (type, declared size, alignment) of a 32-bit little-endian file.
Bytes elf32_compressed(std::uint32_t type, std::uint32_t declared, const Bytes& stream) {
  Bytes out(12);
  put32(out, 0, type);
  put32(out, 4, declared);
  put32(out, 8, 1);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

// The zlib fixture (32-bit little-endian Arm) with its .debug_info replaced by `contents`,
// appended at the end of the file.
Bytes with_debug_info(const Bytes& contents) {
  Bytes elf = read_fixture("thumb_firmware.zlib.elf");
  std::uint32_t shoff = get32(elf, 0x20);
  std::uint16_t shnum, shstrndx;
  std::memcpy(&shnum, elf.data() + 0x30, 2);
  std::memcpy(&shstrndx, elf.data() + 0x32, 2);
  std::uint32_t strtab = get32(elf, shoff + shstrndx * 40 + 16);
  for (std::uint16_t i = 0; i < shnum; ++i) {
    std::size_t header = shoff + i * 40;
    const char* name = reinterpret_cast<const char*>(elf.data() + strtab + get32(elf, header));
    if (std::string(name) != ".debug_info") continue;
    put32(elf, header + 16, static_cast<std::uint32_t>(elf.size()));
    put32(elf, header + 20, static_cast<std::uint32_t>(contents.size()));
    elf.insert(elf.end(), contents.begin(), contents.end());
    return elf;
  }
  throw std::runtime_error("no .debug_info in the fixture");
}

// A DWARF 4 unit header of version `version` and `size` bytes in all (the rest zeros).
Bytes unit_with_version(std::uint16_t version, std::size_t size) {
  Bytes unit(size, 0);
  put32(unit, 0, static_cast<std::uint32_t>(size - 4));
  std::memcpy(unit.data() + 4, &version, 2);
  unit[10] = 4;  // address size
  return unit;
}

TEST(DecompressionBudget, HostileCompressedDebugInfoIsRefusedEarly) {
  const Bytes zeros(std::size_t{64} << 20, 0);
  const Bytes bad_header = unit_with_version(9, 4096);
  Bytes stored = zlib(bad_header, 0);
  stored.resize(stored.size() / 2);  // the stream breaks off after the header's bytes
  struct Case {
    const char* what;
    Bytes section;
    std::string text;  // the start of the error text
  };
  const Case cases[] = {
      {"zlib: 64 MiB of zeros from a 100 kB file",
       elf32_compressed(1, zeros.size(), zlib(zeros, 9)),
       "Cannot read .debug_info: Uncompressed size 67108864 exceeds the "},
      {"zstd: the same", elf32_compressed(2, zeros.size(), zstd(zeros)),
       "Cannot read .debug_info: Uncompressed size 67108864 exceeds the "},
      {"a unit header of version 9, then a broken stream",
       elf32_compressed(1, bad_header.size(), stored),
       "Invalid DWARF data: unit at 0x0 has unsupported version 9"},
  };
  App app;
  for (const Case& c : cases) {
    Bytes elf = with_debug_info(c.section);
    Reply reply = app.call("dwarf_load_elf", raw_body(elf));
    ASSERT_FALSE(reply.has_value()) << c.what;
    EXPECT_TRUE(reply.error().starts_with(c.text)) << c.what << ": " << reply.error();
    if (c.text.ends_with("exceeds the ")) {
      EXPECT_TRUE(reply.error().ends_with(
          fmt::format("allowed for the debug sections of a {}-byte file", elf.size())))
          << reply.error();
    }
  }
  // Failed loads and kept images alike have given their share of the shared budget back.
  handle_of(app.load("thumb_firmware.zlib.elf"));
  EXPECT_EQ(DecompressionBudget::shared().in_use(), 0u);
}

TEST(DecompressionBudget, LoadsInProgressShareOneBudget) {
  DecompressionBudget shared(std::uint64_t{1} << 20);
  const Bytes data(600'000, 7);
  const Bytes section = elf32_compressed(1, data.size(), zlib(data, 9));
  auto decompress = [&](DecompressionAllowance& allowance) {
    return decompress_elf_section(section, false, true, allowance);
  };
  const std::uint64_t file_size = 64u << 20;  // large enough not to be the limit here
  {
    DecompressionAllowance first(file_size, shared);
    auto held = decompress(first);
    ASSERT_TRUE(held.has_value()) << held.error();
    EXPECT_TRUE(std::ranges::equal(held->bytes(), data));

    DecompressionAllowance second(file_size, shared);
    auto refused = decompress(second);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              "Uncompressed data would exceed the 1048576 bytes shared by the ELF files being "
              "loaded at once");
  }
  // The first load has ended and given its share back.
  EXPECT_EQ(shared.in_use(), 0u);
  DecompressionAllowance later(file_size, shared);
  EXPECT_TRUE(decompress(later).has_value());
}

}  // namespace
}  // namespace korvane::test
