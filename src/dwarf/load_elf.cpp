#include "dwarf/load_elf.hpp"

#include "dwarf/architecture.hpp"
#include "dwarf/opened_image.hpp"

#include <fmt/format.h>

namespace korvane {

std::optional<std::string> function_source(const std::vector<SourceFrame>& frames) {
  if (frames.empty() || !frames.back().file) return std::nullopt;
  const SourceFrame& outermost = frames.back();
  if (!outermost.line) return *outermost.file;
  return fmt::format("{}:{}", *outermost.file, *outermost.line);
}

namespace {

std::expected<ElfLoad, std::string> list_functions(const OpenedImage& opened) {
  auto symbols = opened.symbols();
  if (!symbols) return std::unexpected(symbols.error());

  ElfLoad load;
  load.architecture = opened.architecture();
  load.has_dwarf = opened.has_dwarf();
  FunctionTable table = build_function_table(*symbols, is_arm(load.architecture));
  load.functions.reserve(table.size());
  for (auto& [address, entry] : table) {
    if (load.has_dwarf) entry.source = function_source(opened.find_address_frames(address));
    load.functions.push_back(std::move(entry));
  }
  return load;
}

}  // namespace

std::expected<ElfLoad, std::string> load_elf_image(std::span<const std::uint8_t> image) {
  auto opened = open_elf_image(image);
  if (!opened) return std::unexpected(opened.error());
  return list_functions(*opened);
}

std::expected<IndexedLoad, std::string> load_and_index_elf_image(ElfBytes bytes) {
  auto opened = open_elf_image(*bytes);
  if (!opened) return std::unexpected(opened.error());
  auto load = list_functions(*opened);
  if (!load) return std::unexpected(load.error());
  opened->end_load();
  return IndexedLoad{std::move(*load),
                     std::make_shared<const IndexedImage>(std::move(bytes), std::move(*opened))};
}

}  // namespace korvane
