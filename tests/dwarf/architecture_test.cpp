// The architecture of header-only ELF files: the machine field, the class and the MIPS n32 flag.
#include "dwarf/load_elf.hpp"
#include "dwarf_test_support.hpp"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// One machine number with the architecture expected from its 32-bit and from its 64-bit file;
// Unknown marks a class the loader does not pair with that machine.
struct Row {
  int machine;
  const char* elf32;
  const char* elf64;
};

constexpr Row kRows[] = {
    {0, "Unknown", "Unknown"},
    {2, "Sparc", "Unknown"},
    {3, "I386", "I386"},
    {4, "M68k", "Unknown"},
    {8, "Mips", "Mips64"},
    {15, "Hppa", "Hppa"},
    {18, "Sparc32Plus", "Unknown"},
    {20, "PowerPc", "PowerPc"},
    {21, "PowerPc64", "PowerPc64"},
    {22, "Unknown", "S390x"},
    {40, "Arm", "Arm"},
    {42, "SuperH", "Unknown"},
    {43, "Unknown", "Sparc64"},
    {50, "Ia64", "Ia64"},
    {62, "X86_64_X32", "X86_64"},
    {83, "Avr", "Avr"},
    {94, "Xtensa", "Unknown"},
    {105, "Msp430", "Msp430"},
    {133, "Sharc", "Unknown"},
    {164, "Hexagon", "Hexagon"},
    {175, "E2K32", "E2K64"},
    {183, "Aarch64_Ilp32", "Aarch64"},
    {243, "Riscv32", "Riscv64"},
    {247, "Bpf", "Bpf"},
    {252, "Csky", "Csky"},
    {258, "LoongArch32", "LoongArch64"},
    {263, "Sbf", "Sbf"},
    {0x9026, "Unknown", "Alpha"},
};

// Returns the loader's error text prefixed with "error: " instead of failing, so a fixture that
// won't load shows up as a mismatch against the row; every header-only file must also load with no
// DWARF and no functions.
std::string architecture_of(const std::string& fixture) {
  auto bytes = read_fixture("header-only/" + fixture);
  auto load = load_elf_image(bytes);
  if (!load) return "error: " + load.error();
  EXPECT_FALSE(load->has_dwarf);
  EXPECT_TRUE(load->functions.empty());
  return std::string(load->architecture);
}

TEST(ElfArchitecture, FollowsMachineAndClassInEitherByteOrder) {
  for (const Row& row : kRows) {
    // For example, machine 62 reads em62-32le.elf, expected to be X86_64_X32, and em62-64le.elf,
    // expected to be X86_64.
    std::string base = "em" + std::to_string(row.machine);
    EXPECT_EQ(architecture_of(base + "-32le.elf"), row.elf32) << row.machine;
    EXPECT_EQ(architecture_of(base + "-64le.elf"), row.elf64) << row.machine;
  }
  // Big-endian files exist only for these machines; each must have a row in kRows, because the
  // find_if result is dereferenced unchecked.
  for (int machine : {2, 20, 21, 22, 43}) {
    const Row& row = *std::find_if(std::begin(kRows), std::end(kRows),
                                   [&](const Row& r) { return r.machine == machine; });
    std::string base = "em" + std::to_string(machine);
    EXPECT_EQ(architecture_of(base + "-32be.elf"), row.elf32) << machine;
    EXPECT_EQ(architecture_of(base + "-64be.elf"), row.elf64) << machine;
  }
}

TEST(ElfArchitecture, MipsAbi2FlagMeansN32OnlyIn32BitFiles) {
  // The flag turns a 32-bit Mips file into Mips64_N32, while the 64-bit file stays Mips64 as in
  // the table.
  EXPECT_EQ(architecture_of("em8-32le-n32.elf"), "Mips64_N32");
  EXPECT_EQ(architecture_of("em8-64le-n32.elf"), "Mips64");
}

}  // namespace
}  // namespace korvane::test
