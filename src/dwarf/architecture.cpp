/*
 * Maps an ELF file's machine number, class and flags to an architecture name with a linear scan of
 * a fixed table. A single MIPS n32 case is checked before the table is searched.
 */
#include "dwarf/architecture.hpp"

namespace korvane {
namespace {

struct MachineNames {
  std::uint16_t machine;
  std::string_view elf32;
  std::string_view elf64;
};

constexpr std::uint16_t kMips = 8;
constexpr std::uint32_t kMipsAbi2Flag = 0x20;  // n32: 64-bit registers, 32-bit pointers

constexpr MachineNames kMachines[] = {
    {2, "Sparc", "Unknown"},
    {3, "I386", "I386"},
    {4, "M68k", "Unknown"},
    {kMips, "Mips", "Mips64"},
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

}  // namespace

std::string_view architecture_name(std::uint16_t machine, bool is64, std::uint32_t flags) {
  // A 32-bit MIPS file with the ABI2 flag takes the n32 name in place of the table's 32-bit one:
  // machine 8, is64 false and flags 0x20 give Mips64_N32, while flags 0 give Mips.
  if (machine == kMips && !is64 && (flags & kMipsAbi2Flag)) return "Mips64_N32";
  for (const MachineNames& entry : kMachines) {
    // The first matching entry wins. An entry whose name for the requested class is Unknown
    // returns that text, just as an unlisted machine such as 0x9026 in a 32-bit file does below.
    if (entry.machine == machine) return is64 ? entry.elf64 : entry.elf32;
  }
  return "Unknown";
}

}  // namespace korvane
