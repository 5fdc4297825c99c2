// Which static symbols are functions, and which of two at one address is kept.
#include "dwarf/function_table.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// Symbol type and binding codes as the ELF standard defines them: STT_OBJECT 1, STT_FUNC 2,
// STT_GNU_IFUNC 10, STB_LOCAL 0, STB_GLOBAL 1, STB_WEAK 2.
constexpr std::uint8_t kFunc = 2, kObject = 1, kIfunc = 10, kLocal = 0, kGlobal = 1, kWeak = 2;

// Unless told otherwise, the symbol is global, lies in section 1 and has size 4.
ElfSymbol func(std::string_view name, std::uint64_t value, std::uint8_t binding = kGlobal,
               std::uint16_t section = 1) {
  return {name, kFunc, binding, section, value, 4};
}

TEST(FunctionTable, SymbolTests) {
  struct Case {
    ElfSymbol symbol;
    bool arm;
    std::optional<std::uint64_t> address;
  };
  // On Arm, bit 0 is cleared, so 0x101 gives 0x100 and 1 gives 0, which is dropped like any zero
  // address. Non-function types are dropped, and so are the undefined, absolute, common and
  // reserved-range section indices, mapping symbols, .L names, empty names and invalid UTF-8. The
  // extended index 0xffff and valid UTF-8 names are kept.
  const Case cases[] = {
      {func("thumb", 0x101), true, 0x100},
      {func("odd", 0x101), false, 0x101},  // only Arm clears bit 0
      {func("at_one", 1), true, std::nullopt},
      {func("at_zero", 0), false, std::nullopt},
      {{"data", kObject, kGlobal, 1, 0x200, 4}, false, std::nullopt},
      {{"resolver", kIfunc, kGlobal, 1, 0x200, 4}, false, std::nullopt},
      {func("undefined", 0x200, kGlobal, 0), false, std::nullopt},
      {func("absolute", 0x200, kGlobal, 0xfff1), false, std::nullopt},
      {func("common", 0x200, kGlobal, 0xfff2), false, std::nullopt},
      {func("reserved_low", 0x200, kGlobal, 0xff00), false, std::nullopt},
      {func("extended_index", 0x200, kGlobal, 0xffff), false, 0x200},
      {func("$t", 0x200), true, std::nullopt},
      {func(".L_local", 0x200), false, std::nullopt},
      {func("", 0x200), false, std::nullopt},
      {func("bad\xff", 0x200), false, std::nullopt},
      {func("caf\xc3\xa9", 0x200), false, 0x200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(function_address(c.symbol, c.arm), c.address) << c.symbol.name;
  }
}

TEST(FunctionTable, NonLocalSymbolWinsAtOneAddressOtherwiseTheFirst) {
  struct Case {
    std::vector<ElfSymbol> symbols;
    const char* kept;
  };
  // Every list collapses to a single entry at 0x100. The first non-local symbol wins, so with
  // local, weak and global the weak one is kept. In the last case the Thumb bit is cleared before
  // addresses are compared, so the global alias at 0x100 beats the local at 0x101.
  const Case cases[] = {
      {{func("local", 0x100, kLocal), func("global", 0x100, kGlobal)}, "global"},
      {{func("global", 0x100, kGlobal), func("local", 0x100, kLocal)}, "global"},
      {{func("first", 0x100, kLocal), func("second", 0x100, kLocal)}, "first"},
      {{func("first", 0x100, kGlobal), func("second", 0x100, kWeak)}, "first"},
      {{func("local", 0x100, kLocal), func("weak", 0x100, kWeak), func("global", 0x100, kGlobal)},
       "weak"},
      {{func("thumb", 0x101, kLocal), func("arm_alias", 0x100, kGlobal)}, "arm_alias"},
  };
  for (const Case& c : cases) {
    FunctionTable table = build_function_table(c.symbols, true);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at(0x100).name, c.kept);
  }
}

TEST(FunctionTable, EntriesAscendAndCarryDemangledNamesOnlyWhenTheyDiffer) {
  std::vector<ElfSymbol> symbols = {func("_ZN3foo3barEv", 0x300), func("main", 0x100),
                                    func("_ZN3foo3bazE", 0x200)};
  // The symbols are given out of address order; the table still iterates in ascending order.
  FunctionTable table = build_function_table(symbols, false);
  std::vector<std::uint64_t> addresses;
  for (const auto& [address, entry] : table) addresses.push_back(address);
  EXPECT_EQ(addresses, (std::vector<std::uint64_t>{0x100, 0x200, 0x300}));
  // demangled is null for main because demangling leaves that name unchanged.
  EXPECT_EQ(table.at(0x100).demangled, std::nullopt);
  EXPECT_EQ(table.at(0x200).demangled, "foo::baz");
  EXPECT_EQ(table.at(0x300).demangled, "foo::bar()");
  EXPECT_EQ(table.at(0x300).size, 4u);
}

}  // namespace
}  // namespace korvane
