// Demangling: the legacy Rust scheme (our own), v0 and Itanium (LLVM's), and which scheme a
// unit's language selects.
#include "dwarf/demangle.hpp"
#include "dwarf/rust_legacy_demangle.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Shows the legacy scheme dropping the trailing hash element and an .llvm. suffix while keeping
// other suffixes such as .cold.1, decoding the $..$ escapes, and keeping escapes it cannot decode
// as written.
TEST(RustLegacyDemangle, ReadsNamesEscapesAndSuffixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"_ZN4core3fmt5write17h0123456789abcdefE", "core::fmt::write"},
      {"_ZN4test1a2bcE", "test::a::bc"},  // no hash element
      {"ZN3foo3barE", "foo::bar"},
      {"__ZN3foo3barE", "foo::bar"},
      {"_ZN55_$LT$alloc..vec..Vec$LT$T$GT$$u20$as$u20$core..Drop$GT$4drop17h0000000000000000E",
       "<alloc::vec::Vec<T> as core::Drop>::drop"},
      {"_ZN4main24$RF$c$SP$$BP$$LP$$RP$$C$E", "main::&c@*(),"},
      {"_ZN3foo10$u7b$$u7d$17h05af221e174051e9E", "foo::{}"},
      {"_ZN12_$LT$i32$GT$3max17h0000000000000000E", "<i32>::max"},
      {"_ZN3foo3bar17h05af221e174051e9E.llvm.8ABCDEF", "foo::bar"},
      {"_ZN3foo3bar17h05af221e174051e9E.cold.1", "foo::bar.cold.1"},
      {"_ZN3foo7$ud800$E", "foo::$ud800$"},  // a surrogate: kept as written
      {"_ZN3foo6$u1f$zE", "foo::$u1f$z"},    // a control character: kept as written
      {"_ZN3foo2$$E", "foo::$$"},
  };
  for (auto [mangled, expected] : cases) {
    EXPECT_EQ(demangle_rust_legacy(mangled), std::optional<std::string>(expected)) << mangled;
  }
}

TEST(RustLegacyDemangle, RejectsNamesOutsideTheScheme) {
  // Refused: no _ZN prefix, text after the closing E, a length longer than what follows, non-ASCII
  // bytes, no closing E, an empty path or zero-length element, a length beyond 64 bits, and a v0
  // name.
  for (const char* name :
       {"main", "_ZN", "_ZN3fooE3", "_ZN3foo3barEv", "_ZN99fooE",
        "_ZN4fo\xc3\xa9"
        "E",
        "_ZN3foo", "_ZNE", "_ZN0E", "_ZN18446744073709551617fooE", "_RNvC3foo3bar"}) {
    EXPECT_EQ(demangle_rust_legacy(name), std::nullopt) << name;
  }
}

TEST(Demangle, UnknownLanguageTriesRustThenCplusplus) {
  // Legacy Rust is tried first, so the hash element is dropped here instead of surviving as an
  // Itanium name element.
  EXPECT_EQ(demangle_any("_ZN3foo3bar17h05af221e174051e9E"), "foo::bar");
  EXPECT_EQ(demangle_any("_RNvCs1234_7mycrate3foo"), "mycrate::foo");
  EXPECT_EQ(demangle_any("_ZN3foo3barEv"), "foo::bar()");
  // Bare type codes are Itanium syntax but no symbol names.
  EXPECT_EQ(demangle_any("f"), std::nullopt);
  EXPECT_EQ(demangle_any("main"), std::nullopt);
}

TEST(Demangle, UnitLanguageChoosesTheScheme) {
  // These are the DWARF DW_LANG codes for C11, C++, C++17 and Rust.
  constexpr std::uint64_t kC11 = 0x1d, kCpp = 0x4, kCpp17 = 0x2a, kRust = 0x1c;
  const char* legacy = "_ZN3foo3bar17h05af221e174051e9E";
  EXPECT_EQ(demangle_for_language(legacy, kRust), "foo::bar");
  // A C++ unit reads the same symbol as Itanium, keeping the hash as a name element.
  EXPECT_EQ(demangle_for_language(legacy, kCpp), "foo::bar::h05af221e174051e9");
  EXPECT_EQ(demangle_for_language("_ZN3foo3barEv", kCpp17), "foo::bar()");
  // A Rust unit does not fall back to Itanium, and a C unit demangles nothing.
  EXPECT_EQ(demangle_for_language("_ZN3foo3barEv", kRust), std::nullopt);
  EXPECT_EQ(demangle_for_language("_ZN3foo3barEv", kC11), std::nullopt);
  // With no known language, this behaves like demangle_any.
  EXPECT_EQ(demangle_for_language(legacy, std::nullopt), "foo::bar");
}

}  // namespace
}  // namespace korvane
