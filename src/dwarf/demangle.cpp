/*
 * Demangles symbol names with a Rust legacy decoder and with LLVM's Rust and Itanium decoders,
 * choosing among them by the unit's DWARF language when one is recorded. Each attempt yields none,
 * not an error, when the name is outside its scheme.
 */
#include "dwarf/demangle.hpp"

#include "dwarf/rust_legacy_demangle.hpp"

#include <llvm/BinaryFormat/Dwarf.h>
#include <llvm/Demangle/Demangle.h>

#include <cstdlib>
#include <memory>

namespace korvane {
namespace {

std::optional<std::string> take(char* demangled) {
  if (!demangled) return std::nullopt;
  // LLVM's demanglers return a malloc'd buffer or null. This owner frees the buffer with std::free
  // once the text is copied, even if building the string throws.
  std::unique_ptr<char, decltype(&std::free)> owned(demangled, &std::free);
  return std::string(owned.get());
}

bool is_cplusplus(std::uint64_t language) {
  switch (language) {
    case llvm::dwarf::DW_LANG_C_plus_plus:
    case llvm::dwarf::DW_LANG_C_plus_plus_03:
    case llvm::dwarf::DW_LANG_C_plus_plus_11:
    case llvm::dwarf::DW_LANG_C_plus_plus_14:
    case llvm::dwarf::DW_LANG_C_plus_plus_17:
    case llvm::dwarf::DW_LANG_C_plus_plus_20:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> demangle_rust(std::string_view name) {
  // The legacy decoder goes first, and only when it declines does LLVM's Rust decoder see the
  // name.
  if (auto legacy = demangle_rust_legacy(name)) return legacy;
  return take(llvm::rustDemangle(name));
}

std::optional<std::string> demangle_itanium(std::string_view name) {
  // The Itanium parser also reads bare type encodings ("f" would come back as "float"): only
  // names with a symbol prefix are in the scheme.
  bool symbol = name.starts_with("_Z") || name.starts_with("__Z") || name.starts_with("___Z") ||
                name.starts_with("____Z");
  if (!symbol) return std::nullopt;
  return take(llvm::itaniumDemangle(name));
}

std::optional<std::string> demangle_any(std::string_view name) {
  if (auto rust = demangle_rust(name)) return rust;
  return demangle_itanium(name);
}

std::optional<std::string> demangle_for_language(std::string_view name,
                                                 std::optional<std::uint64_t> language) {
  if (!language) return demangle_any(name);
  if (is_cplusplus(*language)) return demangle_itanium(name);
  // Any other recorded language, such as C, gets no demangling, even for a name that looks
  // mangled.
  if (*language == llvm::dwarf::DW_LANG_Rust) return demangle_rust(name);
  return std::nullopt;
}

}  // namespace korvane
