/*
 * Opens an ELF image held in memory. It checks the identification bytes to pick the 32/64-bit and
 * byte-order reader, collects the DWARF sections by name (inflating compressed ones under a shared
 * budget), and builds the DWARF index over them when .debug_info has content. Impl keeps the
 * parsed file, the decompressed buffers and the index together, because the section buffers
 * reference either the caller's bytes or those decompressed buffers without copying.
 * read_elf_symbols reuses the same parsing to read the static symbol table on its own. end_load
 * drops the decompression allowance, and the lookups return nothing when no index was built.
 */
#include "dwarf/opened_image.hpp"

#include "dwarf/architecture.hpp"
#include "dwarf/die_precheck.hpp"
#include "dwarf/dwarf_index.hpp"
#include "dwarf/section_decompress.hpp"

#include <fmt/format.h>
#include <llvm/Object/ELF.h>
#include <llvm/Support/MemoryBuffer.h>

#include <cstring>
#include <optional>
#include <unordered_map>
#include <variant>

namespace korvane {
namespace {

// The file read in its own class and byte order. (LLVM's object-file layer is not used: its
// header does not compile with clang in C++23 mode.)
using AnyElf = std::variant<llvm::object::ELF32LEFile, llvm::object::ELF32BEFile,
                            llvm::object::ELF64LEFile, llvm::object::ELF64BEFile>;

// Only these names, or their .zdebug_ forms, are handed to the DWARF reader; every other section
// is ignored. Each entry must start with ".debug_", because read_debug_sections strips the first
// seven characters to form the GNU name.
constexpr std::string_view kDebugSections[] = {
    ".debug_abbrev",   ".debug_addr",     ".debug_aranges",     ".debug_info",
    ".debug_line",     ".debug_line_str", ".debug_loc",         ".debug_loclists",
    ".debug_macinfo",  ".debug_macro",    ".debug_names",       ".debug_ranges",
    ".debug_rnglists", ".debug_str",      ".debug_str_offsets", ".debug_types",
};

// Gives the whole buffer to LLVM's ELFFile for one class and byte order, prefixing LLVM's error
// text so every parse failure starts the same way.
template <class ELFT>
std::expected<AnyElf, std::string> create(std::span<const std::uint8_t> bytes) {
  auto file = llvm::object::ELFFile<ELFT>::create(
      llvm::StringRef(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!file) return std::unexpected("Unsupported ELF file: " + llvm::toString(file.takeError()));
  return AnyElf(std::move(*file));
}

std::expected<AnyElf, std::string> parse_elf(std::span<const std::uint8_t> bytes) {
  // At least EI_NIDENT bytes are required before anything else, so the class and data bytes read
  // below are within the buffer.
  if (bytes.size() < llvm::ELF::EI_NIDENT ||
      std::memcmp(bytes.data(), llvm::ELF::ElfMagic, 4) != 0) {
    return std::unexpected(
        std::string("Unsupported ELF file: the file does not start with the ELF magic number"));
  }
  std::uint8_t elf_class = bytes[llvm::ELF::EI_CLASS];
  // Any data byte other than the little-endian value selects a big-endian reader.
  bool little_endian = bytes[llvm::ELF::EI_DATA] == llvm::ELF::ELFDATA2LSB;
  if (elf_class == llvm::ELF::ELFCLASS32) {
    return little_endian ? create<llvm::object::ELF32LE>(bytes)
                         : create<llvm::object::ELF32BE>(bytes);
  }
  if (elf_class == llvm::ELF::ELFCLASS64) {
    return little_endian ? create<llvm::object::ELF64LE>(bytes)
                         : create<llvm::object::ELF64BE>(bytes);
  }
  // Class bytes other than 32- or 64-bit are refused here, with the byte's value in the message.
  return std::unexpected(fmt::format("Unsupported ELF file: invalid ELF class {}", elf_class));
}

template <class ELFT>
std::string_view architecture_of(const llvm::object::ELFFile<ELFT>& file) {
  // The 64-bit flag comes from the reader type, which parse_elf chose from the header's class
  // byte.
  return architecture_name(file.getHeader().e_machine, ELFT::Is64Bits, file.getHeader().e_flags);
}

}  // namespace

struct OpenedImage::Impl {
  explicit Impl(AnyElf file) : file(std::move(file)) {}
  AnyElf file;
  std::string_view architecture;
  // Owns the inflated section bytes that entries of sections may reference, so it must live as
  // long as sections and index.
  std::vector<SectionBuffer> decompressed;
  // Holds the decompressed sections' share of the shared budget while the load goes on.
  std::unique_ptr<DecompressionAllowance> allowance;
  llvm::StringMap<std::unique_ptr<llvm::MemoryBuffer>> sections;  // "debug_info" -> contents
  // Left null when .debug_info is absent or empty; has_dwarf reports whether it is set.
  std::unique_ptr<llvm::DWARFContext> index;

  template <class ELFT>
  std::expected<void, std::string> read_debug_sections(const llvm::object::ELFFile<ELFT>& file,
                                                       std::uint64_t bytes_size);
};

template <class ELFT>
std::expected<void, std::string> OpenedImage::Impl::read_debug_sections(
    const llvm::object::ELFFile<ELFT>& file, std::uint64_t bytes_size) {
  constexpr bool little_endian = ELFT::Endianness == llvm::endianness::little;
  auto headers = file.sections();
  if (!headers)
    return std::unexpected("Unsupported ELF file: " + llvm::toString(headers.takeError()));
  // Maps names to pointers into LLVM's section table. try_emplace keeps the first section of each
  // name, and sections whose name cannot be read are skipped.
  std::unordered_map<std::string_view, const typename ELFT::Shdr*> by_name;
  for (const auto& header : *headers) {
    auto name = file.getSectionName(header);
    if (!name) {
      llvm::consumeError(name.takeError());
      continue;
    }
    by_name.try_emplace(std::string_view(*name), &header);
  }

  // Shared by all sections of this file, and through the shared budget by all loads at once.
  allowance = std::make_unique<DecompressionAllowance>(bytes_size, DecompressionBudget::shared());
  for (std::string_view name : kDebugSections) {
    // For example, ".debug_info".substr(7) is "info", which gives ".zdebug_info".
    std::string gnu_name = ".zdebug_" + std::string(name.substr(7));
    auto found = by_name.find(name);
    bool gnu = false;
    // The standard name is preferred, and the .zdebug_ form is looked up only when the standard
    // one is absent.
    if (found == by_name.end()) {
      found = by_name.find(gnu_name);
      gnu = true;
      if (found == by_name.end()) continue;
    }
    const auto& header = *found->second;
    std::string_view shown = gnu ? std::string_view(gnu_name) : name;
    std::span<const std::uint8_t> contents;
    // NOBITS sections occupy no file bytes, so they contribute empty contents.
    if (header.sh_type != llvm::ELF::SHT_NOBITS) {
      auto stored = file.getSectionContents(header);
      if (!stored)
        return std::unexpected(
            fmt::format("Cannot read {}: {}", shown, llvm::toString(stored.takeError())));
      contents = {stored->data(), stored->size()};
    }
    // SHF_COMPRESSED is tested first, so a .zdebug_ section that carries that flag takes the ELF
    // decompression path.
    if ((header.sh_flags & llvm::ELF::SHF_COMPRESSED) || gnu) {
      // A unit header that is wrong from its first bytes ends the work before the rest of the
      // section is inflated.
      std::optional<std::string> header_fault;
      DecompressionProgress progress;
      if (name == ".debug_info" || name == ".debug_types") {
        // The callback receives the output produced so far. An empty verdict means too little is
        // known yet, so decompression goes on and the check repeats on a later call. The first
        // definite verdict sets checked, and a fault makes the callback return false to stop the
        // work.
        progress = [&, checked = false](std::span<const std::uint8_t> produced) mutable {
          if (checked) return true;
          auto verdict =
              precheck_first_unit_header(produced, little_endian, name == ".debug_types");
          if (!verdict) return true;
          checked = true;
          if (!*verdict) header_fault = "Invalid DWARF data: " + verdict->error();
          return !header_fault;
        };
      }
      auto out = (header.sh_flags & llvm::ELF::SHF_COMPRESSED)
                     ? decompress_elf_section(contents, ELFT::Is64Bits, little_endian, *allowance,
                                              progress)
                     : decompress_gnu_section(contents, *allowance, progress);
      // The header fault is tested before the decompression result, so it is the error reported
      // when the callback stopped decompression.
      if (header_fault) return std::unexpected(*header_fault);
      if (!out) return std::unexpected(fmt::format("Cannot read {}: {}", shown, out.error()));
      decompressed.push_back(std::move(*out));
      // From here contents refers to the inflated bytes owned by the last element of decompressed.
      contents = decompressed.back().bytes();
    }
    llvm::StringRef data(reinterpret_cast<const char*>(contents.data()), contents.size());
    // The key drops the leading dot ("debug_info"), as build_dwarf_index expects, while the
    // buffer's name stays the dotted standard name even for a .zdebug_ source. The buffer
    // references contents without copying and needs no null terminator.
    sections[name.substr(1)] = llvm::MemoryBuffer::getMemBuffer(data, name, false);
  }
  return {};
}

OpenedImage::OpenedImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenedImage::OpenedImage(OpenedImage&&) noexcept = default;
OpenedImage& OpenedImage::operator=(OpenedImage&&) noexcept = default;
OpenedImage::~OpenedImage() = default;

// Only the allowance is released; the decompressed bytes and the index stay.
void OpenedImage::end_load() { impl_->allowance.reset(); }

std::string_view OpenedImage::architecture() const { return impl_->architecture; }

bool OpenedImage::has_dwarf() const { return impl_->index != nullptr; }

std::vector<SourceFrame> OpenedImage::find_address_frames(std::uint64_t address) const {
  if (!impl_->index) return {};
  return korvane::find_address_frames(*impl_->index, address);
}

std::optional<SourceFrame> OpenedImage::find_outermost_location(std::uint64_t address) const {
  if (!impl_->index) return std::nullopt;
  return korvane::find_outermost_location(*impl_->index, address);
}

// Parses the file again on its own, so it needs nothing from open_elf_image and can run beside it.
// Only the first SHT_SYMTAB section is read; a file without one yields an empty list with its
// architecture set.
std::expected<ElfSymbols, std::string> read_elf_symbols(std::span<const std::uint8_t> bytes) {
  auto file = parse_elf(bytes);
  if (!file) return std::unexpected(file.error());
  return std::visit(
      [&](const auto& file) -> std::expected<ElfSymbols, std::string> {
        auto fail = [](llvm::Error error) {
          return std::unexpected("Unsupported ELF file: " + llvm::toString(std::move(error)));
        };
        ElfSymbols out;
        out.architecture = architecture_of(file);
        auto headers = file.sections();
        if (!headers) return fail(headers.takeError());
        for (const auto& header : *headers) {
          if (header.sh_type != llvm::ELF::SHT_SYMTAB) continue;
          auto symbols = file.symbols(&header);
          if (!symbols) return fail(symbols.takeError());
          auto strings = file.getStringTableForSymtab(header);
          if (!strings) return fail(strings.takeError());
          out.symbols.reserve(symbols->size());
          for (const auto& sym : *symbols) {
            ElfSymbol symbol;
            symbol.type = sym.getType();
            symbol.binding = sym.getBinding();
            symbol.section = sym.st_shndx;
            symbol.value = sym.st_value;
            symbol.size = sym.st_size;
            // A symbol whose name cannot be read is still listed, with an empty name, which
            // function_address then rejects.
            if (auto name = sym.getName(*strings)) {
              symbol.name = std::string_view(*name);
            } else {
              llvm::consumeError(name.takeError());
            }
            out.symbols.push_back(symbol);
          }
          break;
        }
        return out;
      },
      *file);
}

std::expected<OpenedImage, std::string> open_elf_image(std::span<const std::uint8_t> bytes) {
  auto file = parse_elf(bytes);
  if (!file) return std::unexpected(file.error());
  auto impl = std::make_unique<OpenedImage::Impl>(std::move(*file));
  // Read from the identification bytes that parse_elf has already validated, to give the DWARF
  // reader an address size of 8 or 4 and its byte order.
  bool little_endian = bytes[llvm::ELF::EI_DATA] == llvm::ELF::ELFDATA2LSB;
  bool is64 = bytes[llvm::ELF::EI_CLASS] == llvm::ELF::ELFCLASS64;

  auto read = std::visit(
      [&](const auto& file) { return impl->read_debug_sections(file, bytes.size()); }, impl->file);
  if (!read) return std::unexpected(read.error());

  auto info = impl->sections.find("debug_info");
  // A missing or empty .debug_info builds no index and is not an error, so has_dwarf is false even
  // when other debug sections were collected.
  if (info != impl->sections.end() && info->second->getBufferSize() > 0) {
    auto index = build_dwarf_index(impl->sections, is64 ? 8 : 4, little_endian);
    if (!index) return std::unexpected("Invalid DWARF data: " + index.error());
    impl->index = std::move(*index);
  }

  // The architecture is set only after the sections have been read and the index has been built,
  // so a failed open never produces an image.
  impl->architecture =
      std::visit([](const auto& file) { return architecture_of(file); }, impl->file);
  return OpenedImage(std::move(impl));
}

}  // namespace korvane
