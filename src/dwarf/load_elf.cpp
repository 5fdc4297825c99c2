#include "dwarf/load_elf.hpp"

#include "dwarf/architecture.hpp"
#include "dwarf/opened_image.hpp"
#include "lib/parallel_each.hpp"

#include <fmt/format.h>

#include <exception>
#include <optional>

namespace korvane {

std::optional<std::string> function_source(const std::optional<SourceFrame>& outermost) {
  if (!outermost || !outermost->file) return std::nullopt;
  if (!outermost->line) return *outermost->file;
  return fmt::format("{}:{}", *outermost->file, *outermost->line);
}

namespace {

std::expected<FunctionTable, std::string> function_table(std::span<const std::uint8_t> image) {
  auto symbols = read_elf_symbols(image);
  if (!symbols) return std::unexpected(symbols.error());
  return build_function_table(symbols->symbols, is_arm(symbols->architecture));
}

// Below this size both are quick, and handing one to another thread costs more than it saves.
constexpr std::size_t kSideBySideBytes = std::size_t{1} << 20;

// The image opened and its symbols made into the function table side by side: the table
// (demangling every name) needs nothing of the DWARF data. The image's failure is reported
// first, as opening it before reading the symbols would.
std::expected<ElfLoad, std::string> open_and_list(std::span<const std::uint8_t> image,
                                                  std::optional<OpenedImage>& opened) {
  std::optional<std::expected<OpenedImage, std::string>> open;
  std::optional<std::expected<FunctionTable, std::string>> table;
  std::exception_ptr thrown[2];
  parallel_each(2, image.size() < kSideBySideBytes ? 1 : 2, [&](std::size_t i) {
    try {
      if (i == 0) {
        open = open_elf_image(image);
      } else {
        table = function_table(image);
      }
    } catch (...) {
      thrown[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
  if (!*open) return std::unexpected(open->error());
  if (!*table) return std::unexpected(table->error());
  opened = std::move(**open);

  ElfLoad load;
  load.architecture = opened->architecture();
  load.has_dwarf = opened->has_dwarf();
  load.functions.reserve((*table)->size());
  for (auto& [address, entry] : **table) {
    if (load.has_dwarf) entry.source = function_source(opened->find_outermost_location(address));
    load.functions.push_back(std::move(entry));
  }
  return load;
}

}  // namespace

std::expected<ElfLoad, std::string> load_elf_image(std::span<const std::uint8_t> image) {
  std::optional<OpenedImage> opened;
  return open_and_list(image, opened);
}

std::expected<IndexedLoad, std::string> load_and_index_elf_image(ElfBytes bytes) {
  std::optional<OpenedImage> opened;
  auto load = open_and_list(*bytes, opened);
  if (!load) return std::unexpected(load.error());
  opened->end_load();
  return IndexedLoad{std::move(*load),
                     std::make_shared<const IndexedImage>(std::move(bytes), std::move(*opened))};
}

}  // namespace korvane
