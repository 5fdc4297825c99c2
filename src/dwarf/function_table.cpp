/*
 * Filters ELF symbols down to defined, named function symbols and collects them into a map keyed
 * by address, demangling each kept name. function_address decides whether a symbol counts and at
 * which address, and build_function_table settles which of several symbols at one address is kept.
 */
#include "dwarf/function_table.hpp"

#include "dwarf/demangle.hpp"
#include "lib/utf8.hpp"

namespace korvane {
namespace {

constexpr std::uint8_t kSttFunc = 2;
constexpr std::uint8_t kStbLocal = 0;
constexpr std::uint16_t kShnUndef = 0;
constexpr std::uint16_t kShnLoReserve = 0xff00;
constexpr std::uint16_t kShnXindex = 0xffff;

// Undefined symbols and reserved indices from 0xff00 up are rejected, except the extended-index
// marker 0xffff, which still denotes a real section.
bool is_defined(std::uint16_t section) {
  if (section == kShnUndef) return false;
  return section < kShnLoReserve || section == kShnXindex;
}

FunctionEntry make_entry(const ElfSymbol& symbol, std::uint64_t address) {
  FunctionEntry entry;
  entry.global = symbol.binding != kStbLocal;
  entry.name = std::string(symbol.name);
  entry.address = address;
  entry.size = symbol.size;
  auto demangled = demangle_any(symbol.name);
  // A demangled form is stored only when it differs from the raw name, so plain C names carry
  // none.
  if (demangled && *demangled != entry.name) entry.demangled = std::move(demangled);
  return entry;
}

}  // namespace

std::optional<std::uint64_t> function_address(const ElfSymbol& symbol, bool arm) {
  if (symbol.type != kSttFunc || !is_defined(symbol.section)) return std::nullopt;
  if (symbol.name.empty() || symbol.name.front() == '$' || symbol.name.front() == '.' ||
      !is_valid_utf8(symbol.name)) {
    return std::nullopt;
  }
  // On Arm a Thumb value of 0x8001 gives address 0x8000, and a value of 1 becomes 0, which the
  // next check drops.
  std::uint64_t address = arm ? symbol.value & ~std::uint64_t{1} : symbol.value;
  if (address == 0) return std::nullopt;
  return address;
}

FunctionTable build_function_table(std::span<const ElfSymbol> symbols, bool arm) {
  FunctionTable table;
  for (const ElfSymbol& symbol : symbols) {
    auto address = function_address(symbol, arm);
    if (!address) continue;
    auto it = table.find(*address);
    if (it == table.end()) {
      table.emplace(*address, make_entry(symbol, *address));
    } else if (symbol.binding != kStbLocal && !it->second.global) {
      it->second = make_entry(symbol, *address);
    }
  }
  return table;
}

}  // namespace korvane
