#include "dwarf/dwarf_index.hpp"

#include "dwarf/demangle.hpp"
#include "dwarf/die_precheck.hpp"
#include "lib/utf8.hpp"

#include <fmt/format.h>
#include <llvm/DebugInfo/DWARF/DWARFCompileUnit.h>
#include <llvm/DebugInfo/DWARF/DWARFDebugAranges.h>
#include <llvm/DebugInfo/DWARF/DWARFFormValue.h>
#include <llvm/DebugInfo/DWARF/DWARFUnit.h>

namespace korvane {
namespace {

// Keeps the first fault the reader reports; the reader reports and carries on, we do not.
class FirstFault {
 public:
  void report(llvm::Error error) {
    if (first_) {
      llvm::consumeError(std::move(error));
    } else {
      first_ = llvm::toString(std::move(error));
    }
  }
  const std::optional<std::string>& first() const { return first_; }

 private:
  std::optional<std::string> first_;
};

std::expected<void, std::string> validate(llvm::DWARFContext& index,
                                          const std::shared_ptr<FirstFault>& faults,
                                          std::uint64_t info_size,
                                          std::span<const std::uint8_t> line, bool little_endian) {
  auto report = [&](llvm::Error error) { faults->report(std::move(error)); };
  auto fault = [&]() -> std::expected<void, std::string> {
    if (faults->first()) return std::unexpected(*faults->first());
    return {};
  };
  std::uint64_t covered = 0;
  for (const auto& unit : index.info_section_units()) {
    if (llvm::Error error = unit->tryExtractDIEsIfNeeded(false)) {
      return std::unexpected(llvm::toString(std::move(error)));
    }
    covered = unit->getNextUnitOffset();
    if (auto* cu = llvm::dyn_cast<llvm::DWARFCompileUnit>(unit.get())) {
      if (auto stmt_list = llvm::dwarf::toSectionOffset(
              cu->getUnitDIE(false).find(llvm::dwarf::DW_AT_stmt_list))) {
        if (auto ok = precheck_line_table(line, *stmt_list, little_endian); !ok) return ok;
      }
      auto table = index.getLineTableForUnit(cu, report);
      if (!table) return std::unexpected(llvm::toString(table.takeError()));
      auto ranges = cu->collectAddressRanges();
      if (!ranges) return std::unexpected(llvm::toString(ranges.takeError()));
    }
    if (auto ok = fault(); !ok) return ok;
  }
  if (auto ok = fault(); !ok) return ok;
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
  return fault();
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

  auto faults = std::make_shared<FirstFault>();
  auto handler = [faults](llvm::Error error) { faults->report(std::move(error)); };
  auto index = llvm::DWARFContext::create(sections, address_size, little_endian, handler, handler);
  if (!index) return std::unexpected(std::string("the DWARF sections could not be loaded"));
  auto info = sections.find("debug_info");
  std::uint64_t info_size = info == sections.end() ? 0 : info->second->getBufferSize();
  if (auto ok = validate(*index, faults, info_size, bytes("debug_line"), little_endian); !ok) {
    return std::unexpected(ok.error());
  }
  return index;
}

std::vector<SourceFrame> find_address_frames(llvm::DWARFContext& index, std::uint64_t address) {
  std::vector<SourceFrame> frames;
  llvm::DWARFCompileUnit* unit = index.getCompileUnitForCodeAddress(address);
  if (!unit) return frames;
  std::optional<std::uint64_t> language =
      llvm::dwarf::toUnsigned(unit->getUnitDIE(false).find(llvm::dwarf::DW_AT_language));

  llvm::DILineInfoSpecifier spec(llvm::DILineInfoSpecifier::FileLineInfoKind::AbsoluteFilePath,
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
    if (info.FileName != llvm::DILineInfo::BadString) frame.file = to_utf8_lossy(info.FileName);
    if (info.Line != 0) frame.line = info.Line;
    if (info.Column != 0) frame.column = info.Column;
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace korvane
