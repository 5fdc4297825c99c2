// The function list of an ELF file: which static symbols are functions, at which address, and
// which of two symbols at one address is kept.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// One entry of the static symbol table, fields as stored.
struct ElfSymbol {
  std::string_view name;
  std::uint8_t type = 0;      // STT_*
  std::uint8_t binding = 0;   // STB_*
  std::uint16_t section = 0;  // st_shndx
  std::uint64_t value = 0;
  std::uint64_t size = 0;
};

struct FunctionEntry {
  bool global = false;  // binding other than local
  std::string name;
  std::optional<std::string> demangled;
  std::optional<std::string> source;
  std::uint64_t address = 0;
  std::uint64_t size = 0;
};

using FunctionTable = std::map<std::uint64_t, FunctionEntry>;

// The code address of a function symbol, or none when the symbol is not listed as a function.
// On Arm, bit 0 of the value is the Thumb state, not part of the address.
std::optional<std::uint64_t> function_address(const ElfSymbol& symbol, bool arm);

// Builds the table from the symbols in table order. At one address the first symbol stays,
// except that a non-local symbol replaces a local one.
FunctionTable build_function_table(std::span<const ElfSymbol> symbols, bool arm);

}  // namespace korvane
