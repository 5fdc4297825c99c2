#include "dwarf/die_precheck.hpp"

#include "lib/parallel_each.hpp"

#include <fmt/format.h>

#include <algorithm>

#include <map>
#include <optional>
#include <vector>

namespace korvane {
namespace {

// Reads a section with every access checked; the first failure sticks.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, bool little_endian, std::uint64_t offset = 0)
      : data_(data), little_(little_endian), pos_(offset) {}

  bool ok() const { return ok_; }
  std::uint64_t pos() const { return pos_; }
  void limit(std::uint64_t end) { end_ = end; }
  std::uint64_t end() const { return std::min<std::uint64_t>(end_, data_.size()); }

  std::uint64_t fixed(unsigned size) {
    if (!take(size)) return 0;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i) {
      std::uint8_t b = data_[pos_ - size + (little_ ? size - 1 - i : i)];
      v = (v << 8) | b;
    }
    return v;
  }
  std::uint64_t uleb() {
    std::uint64_t v = 0;
    for (unsigned shift = 0;; shift += 7) {
      if (!take(1)) return 0;
      std::uint8_t b = data_[pos_ - 1];
      if (shift < 64) v |= std::uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return v;
    }
  }
  void sleb() { uleb(); }
  // A DWARF initial length: 32 bits, or 0xffffffff and 64 bits in the 64-bit format, whose
  // section offsets are 8 bytes long.
  std::uint64_t initial_length(unsigned& offset_size) {
    std::uint64_t length = fixed(4);
    offset_size = 4;
    if (length != 0xffffffff) return length;
    offset_size = 8;
    return fixed(8);
  }
  bool skip(std::uint64_t n) { return take(n); }
  void cstring() {
    while (take(1)) {
      if (data_[pos_ - 1] == 0) return;
    }
  }

 private:
  bool take(std::uint64_t n) {
    if (!ok_ || n > end() - std::min(pos_, end())) {
      ok_ = false;
      return false;
    }
    pos_ += n;
    return true;
  }

  std::span<const std::uint8_t> data_;
  bool little_;
  std::uint64_t pos_;
  std::uint64_t end_ = ~std::uint64_t{0};
  bool ok_ = true;
};

struct Abbrev {
  bool children = false;
  std::vector<std::uint64_t> forms;
};
using AbbrevTable = std::map<std::uint64_t, Abbrev>;

constexpr std::uint64_t kFormImplicitConst = 0x21;
// Below this size a section's units are checked on the calling thread alone.
constexpr std::size_t kParallelBytes = std::size_t{1} << 20;
// LLVM walks DIE trees recursively: a hostile nesting depth would exhaust a thread's stack.
// Compilers nest a few dozen levels deep.
constexpr int kMaxDepth = 1024;
constexpr std::uint64_t kFormIndirect = 0x16;

std::expected<AbbrevTable, std::string> read_abbrevs(std::span<const std::uint8_t> abbrev,
                                                     std::uint64_t offset) {
  if (offset >= abbrev.size()) {
    return std::unexpected(
        fmt::format("abbreviation offset 0x{:x} is outside .debug_abbrev", offset));
  }
  Reader r(abbrev, true, offset);
  AbbrevTable table;
  while (true) {
    std::uint64_t code = r.uleb();
    if (!r.ok()) break;
    if (code == 0) return table;
    r.uleb();  // tag
    bool children = r.fixed(1) != 0;
    Abbrev entry{children, {}};
    while (r.ok()) {
      std::uint64_t name = r.uleb();
      std::uint64_t form = r.uleb();
      if (form == kFormImplicitConst) r.sleb();
      if (name == 0 && form == 0) break;
      entry.forms.push_back(form);
    }
    if (!table.emplace(code, std::move(entry)).second) {
      return std::unexpected(
          fmt::format("abbreviation code {} is declared twice at 0x{:x}", code, offset));
    }
  }
  return std::unexpected(
      fmt::format("abbreviation table at 0x{:x} runs past the end of .debug_abbrev", offset));
}

struct UnitShape {
  unsigned version;
  unsigned offset_size;
  unsigned address_size;
};

// Skips one attribute value; false when the form is unknown.
bool skip_value(Reader& r, std::uint64_t form, const UnitShape& u, int depth = 0) {
  switch (form) {
    case 0x01:
      r.skip(u.address_size);
      return true;  // addr
    case 0x03:
      r.skip(r.fixed(2));
      return true;  // block2
    case 0x04:
      r.skip(r.fixed(4));
      return true;  // block4
    case 0x05:
      r.skip(2);
      return true;  // data2
    case 0x06:
      r.skip(4);
      return true;  // data4
    case 0x07:
      r.skip(8);
      return true;  // data8
    case 0x08:
      r.cstring();
      return true;  // string
    case 0x09:
    case 0x18:
      r.skip(r.uleb());
      return true;  // block, exprloc
    case 0x0a:
      r.skip(r.fixed(1));
      return true;  // block1
    case 0x0b:
    case 0x0c:
    case 0x11:
    case 0x25:
    case 0x29:
      r.skip(1);
      return true;  // data1 flag ref1 strx1 addrx1
    case 0x0d:
    case 0x0f:
    case 0x15:
    case 0x1a:
    case 0x1b:
    case 0x22:
    case 0x23:  // sdata udata ref_udata strx addrx loclistx rnglistx
    case 0x1f01:
    case 0x1f02:
      r.uleb();
      return true;  // GNU addr/str index
    case 0x0e:
    case 0x17:
    case 0x1d:
    case 0x1f:
    case 0x1f20:
    case 0x1f21:  // strp sec_offset strp_sup line_strp GNU alt
      r.skip(u.offset_size);
      return true;
    case 0x10:
      r.skip(u.version <= 2 ? u.address_size : u.offset_size);
      return true;  // ref_addr
    case 0x12:
    case 0x26:
    case 0x2a:
      r.skip(2);
      return true;  // ref2 strx2 addrx2
    case 0x13:
    case 0x1c:
    case 0x28:
    case 0x2c:
      r.skip(4);
      return true;  // ref4 ref_sup4 strx4 addrx4
    case 0x14:
    case 0x20:
    case 0x24:
      r.skip(8);
      return true;  // ref8 ref_sig8 ref_sup8
    case 0x19:
    case kFormImplicitConst:
      return true;  // flag_present implicit_const
    case 0x1e:
      r.skip(16);
      return true;  // data16
    case 0x27:
    case 0x2b:
      r.skip(3);
      return true;  // strx3 addrx3
    case kFormIndirect:
      return depth < 4 && skip_value(r, r.uleb(), u, depth + 1);
    default:
      return false;
  }
}

struct UnitHeader {
  UnitShape shape;
  std::uint64_t abbrev_offset = 0;
  std::uint64_t end = 0;  // offset of the next unit
};

// The header of the unit at `start`; `check_length` compares the unit's length with the section.
std::expected<UnitHeader, std::string> read_unit_header(Reader& r, std::uint64_t start,
                                                        std::uint64_t section_size, bool types,
                                                        bool check_length) {
  UnitHeader h{{0, 4, 0}, 0, 0};
  UnitShape& u = h.shape;
  std::uint64_t length = r.initial_length(u.offset_size);
  if (u.offset_size == 4 && length >= 0xfffffff0) {
    return std::unexpected(
        fmt::format("unit at 0x{:x} has a reserved length 0x{:x}", start, length));
  }
  if (check_length && (!r.ok() || length > section_size - r.pos())) {
    return std::unexpected(
        fmt::format("unit at 0x{:x} has a length of 0x{:x} beyond the section end", start, length));
  }
  h.end = r.pos() + length;
  r.limit(h.end);
  u.version = static_cast<unsigned>(r.fixed(2));
  if (u.version < 2 || u.version > 5) {
    return std::unexpected(
        fmt::format("unit at 0x{:x} has unsupported version {}", start, u.version));
  }
  if (u.version >= 5) {
    std::uint64_t unit_type = r.fixed(1);
    u.address_size = static_cast<unsigned>(r.fixed(1));
    h.abbrev_offset = r.fixed(u.offset_size);
    if (unit_type == 0x04 || unit_type == 0x05) r.skip(8);  // skeleton, split compile: dwo id
    if (unit_type == 0x02 || unit_type == 0x06) {           // type, split type
      r.skip(8);
      r.skip(u.offset_size);
    }
  } else {
    h.abbrev_offset = r.fixed(u.offset_size);
    u.address_size = static_cast<unsigned>(r.fixed(1));
    if (types) {
      r.skip(8);
      r.skip(u.offset_size);
    }
  }
  if (!r.ok()) return std::unexpected(fmt::format("unit header at 0x{:x} is truncated", start));
  if (u.address_size != 2 && u.address_size != 4 && u.address_size != 8) {
    return std::unexpected(
        fmt::format("unit at 0x{:x} has unsupported address size {}", start, u.address_size));
  }
  return h;
}

// The DIE tree of the unit at `start`, whose header has been checked already.
std::expected<void, std::string> check_unit(std::span<const std::uint8_t> units,
                                            std::span<const std::uint8_t> abbrev,
                                            bool little_endian, bool types, std::uint64_t start) {
  Reader r(units, little_endian, start);
  auto header = read_unit_header(r, start, units.size(), types, true);
  if (!header) return std::unexpected(header.error());
  const UnitShape& u = header->shape;
  const std::uint64_t end = header->end;
  auto table = read_abbrevs(abbrev, header->abbrev_offset);
  if (!table) return std::unexpected(table.error());

  int depth = 0;
  bool first = true;
  while (r.pos() < end && (first || depth > 0)) {
    std::uint64_t die = r.pos();
    std::uint64_t code = r.uleb();
    if (code == 0) {
      if (first) return std::unexpected(fmt::format("unit at 0x{:x} has no unit DIE", start));
      --depth;
      continue;
    }
    auto abbrev_entry = table->find(code);
    if (abbrev_entry == table->end()) {
      return std::unexpected(
          fmt::format("DIE at 0x{:x} uses undeclared abbreviation code {}", die, code));
    }
    for (std::uint64_t form : abbrev_entry->second.forms) {
      if (!skip_value(r, form, u)) {
        return std::unexpected(
            fmt::format("DIE at 0x{:x} has an attribute of unknown form 0x{:x}", die, form));
      }
    }
    if (!r.ok())
      return std::unexpected(fmt::format("DIE at 0x{:x} runs past the end of its unit", die));
    if (abbrev_entry->second.children && ++depth > kMaxDepth) {
      return std::unexpected(
          fmt::format("DIE at 0x{:x} nests deeper than {} levels", die, kMaxDepth));
    }
    first = false;
  }
  if (!r.ok()) return std::unexpected(fmt::format("unit at 0x{:x} is truncated", start));
  return {};
}

}  // namespace

std::expected<void, std::string> precheck_units(std::span<const std::uint8_t> units,
                                                std::span<const std::uint8_t> abbrev,
                                                bool little_endian, bool types) {
  // The headers chain the units together: they are read in order, up to the first bad one.
  std::vector<std::uint64_t> starts;
  std::optional<std::string> header_fault;
  for (std::uint64_t offset = 0; offset < units.size();) {
    Reader r(units, little_endian, offset);
    auto header = read_unit_header(r, offset, units.size(), types, true);
    if (!header) {
      header_fault = header.error();
      break;
    }
    starts.push_back(offset);
    offset = header->end;
  }
  // The DIE trees are independent: checked in parallel, the lowest unit's fault is reported,
  // as checking them in order would.
  std::vector<std::optional<std::string>> faults(starts.size());
  std::size_t threads = units.size() < kParallelBytes ? 1 : processor_count();
  parallel_each(starts.size(), threads, [&](std::size_t i) {
    try {
      if (auto ok = check_unit(units, abbrev, little_endian, types, starts[i]); !ok) {
        faults[i] = ok.error();
      }
    } catch (const std::exception& e) {
      faults[i] = e.what();
    }
  });
  for (auto& fault : faults) {
    if (fault) return std::unexpected(std::move(*fault));
  }
  if (header_fault) return std::unexpected(std::move(*header_fault));
  return {};
}

std::optional<std::expected<void, std::string>> precheck_first_unit_header(
    std::span<const std::uint8_t> produced, bool little_endian, bool types) {
  if (produced.size() < kLongestUnitHeader) return std::nullopt;
  Reader r(produced.first(kLongestUnitHeader), little_endian);
  // The section's true size is known only once it is complete: the length waits for then.
  auto header = read_unit_header(r, 0, produced.size(), types, false);
  if (!header) return std::unexpected(header.error());
  return std::expected<void, std::string>();
}

std::expected<void, std::string> precheck_line_table(std::span<const std::uint8_t> line,
                                                     std::uint64_t offset, bool little_endian) {
  Reader r(line, little_endian, offset);
  UnitShape u{5, 4, 0};
  std::uint64_t length = r.initial_length(u.offset_size);
  if (length <= line.size()) r.limit(r.pos() + length);
  if (r.fixed(2) < 5) return {};
  u.address_size = static_cast<unsigned>(r.fixed(1));
  r.skip(1 + u.offset_size + 5);  // segment selector size, header length, five fixed fields
  std::uint64_t opcode_base = r.fixed(1);
  r.skip(opcode_base > 0 ? opcode_base - 1 : 0);
  // Directories, then file names: a list of (content type, form) pairs and the entries.
  for (int list = 0; list < 2 && r.ok(); ++list) {
    std::vector<std::uint64_t> forms(r.fixed(1));
    for (std::uint64_t& form : forms) {
      r.uleb();
      form = r.uleb();
    }
    std::uint64_t entries = r.uleb();
    for (std::uint64_t e = 0; e < entries && r.ok() && !forms.empty(); ++e) {
      std::uint64_t before = r.pos();
      for (std::uint64_t form : forms) {
        if (!skip_value(r, form, u)) {
          return std::unexpected(
              fmt::format("line table at 0x{:x} uses unsupported form 0x{:x}", offset, form));
        }
      }
      // Entries of zero-sized forms are all alike: one checked them all.
      if (r.pos() == before) break;
    }
  }
  return {};
}

}  // namespace korvane
