#include "dwarf/dwarf_index.hpp"

#include "dwarf/demangle.hpp"
#include "dwarf/die_precheck.hpp"
#include "lib/parallel_each.hpp"
#include "lib/utf8.hpp"

#include <fmt/format.h>
#include <llvm/DebugInfo/DWARF/DWARFCompileUnit.h>
#include <llvm/DebugInfo/DWARF/DWARFDebugAranges.h>
#include <llvm/DebugInfo/DWARF/DWARFFormValue.h>
#include <llvm/DebugInfo/DWARF/DWARFUnit.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace korvane {
namespace {

// Units are checked in parallel, but a damaged image must fail with the text that checking
// them in order gives: the fault of the lowest unit wins, and within a unit a fault the checks
// return wins over one the reader reports through its handler, which in turn wins over later
// units. Reports made outside any unit's checks rank after every unit.
class UnitFaults {
 public:
  static constexpr std::size_t kNoUnit = ~std::size_t{0};

  // The unit whose checks this thread runs; reader reports from this thread are charged to it.
  static std::size_t& current_unit() {
    thread_local std::size_t unit = kNoUnit;
    return unit;
  }

  void report(llvm::Error error) { record(current_unit(), 1, llvm::toString(std::move(error))); }
  void fail(std::size_t unit, std::string text) { record(unit, 0, std::move(text)); }

  std::expected<void, std::string> first() const {
    std::lock_guard lock(mutex_);
    if (!first_) return {};
    return std::unexpected(first_->text);
  }

 private:
  struct Fault {
    std::size_t unit;
    int rank;  // 0: returned by a check, 1: reported through the handler
    std::string text;
  };
  void record(std::size_t unit, int rank, std::string text) {
    std::lock_guard lock(mutex_);
    if (!first_ || std::pair(unit, rank) < std::pair(first_->unit, first_->rank)) {
      first_ = Fault{unit, rank, std::move(text)};
    }
  }
  mutable std::mutex mutex_;
  std::optional<Fault> first_;
};

// Below this much .debug_info the units are checked on the calling thread alone.
constexpr std::uint64_t kParallelInfoBytes = std::uint64_t{1} << 20;

std::size_t validation_threads(std::uint64_t info_size) {
  return info_size < kParallelInfoBytes ? 1 : processor_count();
}

// Reads one unit's DIEs, line table and address ranges; the first fault is returned.
std::expected<void, std::string> check_unit(llvm::DWARFContext& index, llvm::DWARFUnit& unit,
                                            std::span<const std::uint8_t> line, bool little_endian,
                                            const std::function<void(llvm::Error)>& report) {
  if (llvm::Error error = unit.tryExtractDIEsIfNeeded(false)) {
    return std::unexpected(llvm::toString(std::move(error)));
  }
  auto* cu = llvm::dyn_cast<llvm::DWARFCompileUnit>(&unit);
  if (!cu) return {};
  if (auto stmt_list =
          llvm::dwarf::toSectionOffset(cu->getUnitDIE(false).find(llvm::dwarf::DW_AT_stmt_list))) {
    if (auto ok = precheck_line_table(line, *stmt_list, little_endian); !ok) return ok;
  }
  auto table = index.getLineTableForUnit(cu, report);
  if (!table) return std::unexpected(llvm::toString(table.takeError()));
  auto ranges = cu->collectAddressRanges();
  if (!ranges) return std::unexpected(llvm::toString(ranges.takeError()));
  return {};
}

std::expected<void, std::string> validate(llvm::DWARFContext& index,
                                          const std::shared_ptr<UnitFaults>& faults,
                                          std::uint64_t info_size,
                                          std::span<const std::uint8_t> line, bool little_endian) {
  auto report = [&](llvm::Error error) { faults->report(std::move(error)); };
  std::vector<llvm::DWARFUnit*> units;
  std::uint64_t covered = 0;
  // Checked in order, faults in the unit headers came out after the first unit's own checks.
  UnitFaults::current_unit() = 0;
  for (const auto& unit : index.info_section_units()) {
    // The abbreviation tables are read here, in order: their cache is shared by all units.
    unit->getAbbreviations();
    units.push_back(unit.get());
    covered = unit->getNextUnitOffset();
  }
  UnitFaults::current_unit() = UnitFaults::kNoUnit;

  parallel_each(units.size(), validation_threads(info_size), [&](std::size_t i) {
    UnitFaults::current_unit() = i;
    try {
      if (auto ok = check_unit(index, *units[i], line, little_endian, report); !ok) {
        faults->fail(i, ok.error());
      }
    } catch (const std::exception& e) {
      faults->fail(i, e.what());
    }
    UnitFaults::current_unit() = UnitFaults::kNoUnit;
  });
  if (auto ok = faults->first(); !ok) return ok;
  if (covered != info_size) {
    return std::unexpected(
        fmt::format("compilation units end at offset 0x{:x} of a .debug_info of 0x{:x} bytes",
                    covered, info_size));
  }
  for (const auto& unit : index.types_section_units()) {
    if (llvm::Error error = unit->tryExtractDIEsIfNeeded(false)) {
      return std::unexpected(llvm::toString(std::move(error)));
    }
  }
  index.getDebugAranges();
  return faults->first();
}

}  // namespace

std::expected<std::unique_ptr<llvm::DWARFContext>, std::string> build_dwarf_index(
    const llvm::StringMap<std::unique_ptr<llvm::MemoryBuffer>>& sections, std::uint8_t address_size,
    bool little_endian) {
  auto bytes = [&](llvm::StringRef name) -> std::span<const std::uint8_t> {
    auto it = sections.find(name);
    if (it == sections.end()) return {};
    llvm::StringRef data = it->second->getBuffer();
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
  };
  if (auto ok = precheck_units(bytes("debug_info"), bytes("debug_abbrev"), little_endian, false);
      !ok) {
    return std::unexpected(ok.error());
  }
  if (auto ok = precheck_units(bytes("debug_types"), bytes("debug_abbrev"), little_endian, true);
      !ok) {
    return std::unexpected(ok.error());
  }

  auto faults = std::make_shared<UnitFaults>();
  auto handler = [faults](llvm::Error error) { faults->report(std::move(error)); };
  // Thread-safe: the units are validated in parallel and share the reader's lazy tables.
  auto index =
      llvm::DWARFContext::create(sections, address_size, little_endian, handler, handler, true);
  if (!index) return std::unexpected(std::string("the DWARF sections could not be loaded"));
  auto info = sections.find("debug_info");
  std::uint64_t info_size = info == sections.end() ? 0 : info->second->getBufferSize();
  if (auto ok = validate(*index, faults, info_size, bytes("debug_line"), little_endian); !ok) {
    return std::unexpected(ok.error());
  }
  return index;
}

namespace {

constexpr auto kFilePaths = llvm::DILineInfoSpecifier::FileLineInfoKind::AbsoluteFilePath;

void set_location(SourceFrame& frame, const llvm::DILineInfo& info) {
  if (info.FileName != llvm::DILineInfo::BadString) frame.file = to_utf8_lossy(info.FileName);
  if (info.Line != 0) frame.line = info.Line;
  if (info.Column != 0) frame.column = info.Column;
}

}  // namespace

std::optional<SourceFrame> find_outermost_location(llvm::DWARFContext& index,
                                                   std::uint64_t address) {
  llvm::DWARFCompileUnit* unit = index.getCompileUnitForCodeAddress(address);
  if (!unit) return std::nullopt;
  llvm::SmallVector<llvm::DWARFDie, 4> chain;
  unit->getInlinedChainForAddress(address, chain);
  if (chain.empty()) {
    // The line table alone answers, as the full lookup's fallback does.
    std::vector<SourceFrame> frames = find_address_frames(index, address);
    if (frames.empty()) return std::nullopt;
    frames.back().function.reset();
    return std::move(frames.back());
  }
  // The same steps as the reader's chain walk: the innermost frame is placed by the line
  // table, every outer one by the call site recorded in the frame inside it.
  llvm::DILineInfo info;
  const llvm::DWARFDebugLine::LineTable* table = index.getLineTableForUnit(unit);
  if (chain.size() == 1) {
    if (table) {
      table->getFileLineInfoForAddress({address, llvm::object::SectionedAddress::UndefSection},
                                       unit->getCompilationDir(), kFilePaths, info);
    }
  } else {
    std::uint32_t file = 0, line = 0, column = 0, discriminator = 0;
    chain[chain.size() - 2].getCallerFrame(file, line, column, discriminator);
    if (table)
      table->getFileNameByIndex(file, unit->getCompilationDir(), kFilePaths, info.FileName);
    info.Line = line;
    info.Column = column;
  }
  SourceFrame frame;
  set_location(frame, info);
  return frame;
}

std::vector<SourceFrame> find_address_frames(llvm::DWARFContext& index, std::uint64_t address) {
  std::vector<SourceFrame> frames;
  llvm::DWARFCompileUnit* unit = index.getCompileUnitForCodeAddress(address);
  if (!unit) return frames;
  std::optional<std::uint64_t> language =
      llvm::dwarf::toUnsigned(unit->getUnitDIE(false).find(llvm::dwarf::DW_AT_language));

  llvm::DILineInfoSpecifier spec(kFilePaths,
                                 llvm::DILineInfoSpecifier::FunctionNameKind::LinkageName);
  llvm::DIInliningInfo chain = index.getInliningInfoForAddress(
      {address, llvm::object::SectionedAddress::UndefSection}, spec);
  for (std::uint32_t i = 0; i < chain.getNumberOfFrames(); ++i) {
    const llvm::DILineInfo& info = chain.getFrame(i);
    SourceFrame frame;
    if (info.FunctionName != llvm::DILineInfo::BadString) {
      std::string name = to_utf8_lossy(info.FunctionName);
      frame.function = demangle_for_language(name, language).value_or(name);
    }
    set_location(frame, info);
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace korvane
