// The address-to-source index over LLVM's DWARF reader: building it from a set of debug
// sections with eager validation, and the frame lookup of one address.
#pragma once

#include "dwarf/source_frame.hpp"

#include <llvm/ADT/StringMap.h>
#include <llvm/DebugInfo/DWARF/DWARFContext.h>
#include <llvm/Support/MemoryBuffer.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// `sections` is keyed by the section name without its leading "." ("debug_info"); the buffers
// must outlive the index. The error is the reader's description of the first fault found.
std::expected<std::unique_ptr<llvm::DWARFContext>, std::string> build_dwarf_index(
    const llvm::StringMap<std::unique_ptr<llvm::MemoryBuffer>>& sections, std::uint8_t address_size,
    bool little_endian);

std::vector<SourceFrame> find_address_frames(llvm::DWARFContext& index, std::uint64_t address);

// The last frame `find_address_frames` gives, with its location only (`function` is left
// empty): where a function sits, without naming and demangling every frame of its chain.
std::optional<SourceFrame> find_outermost_location(llvm::DWARFContext& index,
                                                   std::uint64_t address);

}  // namespace korvane
