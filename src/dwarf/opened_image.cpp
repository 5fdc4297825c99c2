#include "dwarf/opened_image.hpp"

#include "dwarf/architecture.hpp"
#include "dwarf/dwarf_index.hpp"
#include "dwarf/section_decompress.hpp"

#include <fmt/format.h>
#include <llvm/Object/ELFObjectFile.h>
#include <llvm/Object/ObjectFile.h>

#include <unordered_map>

namespace korvane {
namespace {

using llvm::object::ELF32BEObjectFile;
using llvm::object::ELF32LEObjectFile;
using llvm::object::ELF64BEObjectFile;
using llvm::object::ELF64LEObjectFile;

constexpr std::string_view kDebugSections[] = {
    ".debug_abbrev",   ".debug_addr",     ".debug_aranges",     ".debug_info",
    ".debug_line",     ".debug_line_str", ".debug_loc",         ".debug_loclists",
    ".debug_macinfo",  ".debug_macro",    ".debug_names",       ".debug_ranges",
    ".debug_rnglists", ".debug_str",      ".debug_str_offsets", ".debug_types",
};

// Calls `f` with the typed view of an ELF object file of any class and byte order.
template <class F>
decltype(auto) visit_elf(const llvm::object::ObjectFile& object, F&& f) {
  if (auto* o = llvm::dyn_cast<ELF32LEObjectFile>(&object)) return f(o->getELFFile());
  if (auto* o = llvm::dyn_cast<ELF32BEObjectFile>(&object)) return f(o->getELFFile());
  if (auto* o = llvm::dyn_cast<ELF64LEObjectFile>(&object)) return f(o->getELFFile());
  return f(llvm::cast<ELF64BEObjectFile>(&object)->getELFFile());
}

std::expected<std::unique_ptr<llvm::object::ObjectFile>, std::string> parse_object(
    std::span<const std::uint8_t> bytes) {
  llvm::MemoryBufferRef buffer(
      llvm::StringRef(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "image");
  auto object = llvm::object::ObjectFile::createObjectFile(buffer);
  if (!object)
    return std::unexpected("Unsupported ELF file: " + llvm::toString(object.takeError()));
  if (!llvm::isa<llvm::object::ELFObjectFileBase>(object->get())) {
    return std::unexpected(std::string("Unsupported ELF file: not an ELF file"));
  }
  return std::move(*object);
}

}  // namespace

struct OpenedImage::Impl {
  std::unique_ptr<llvm::object::ObjectFile> object;
  std::string_view architecture;
  std::vector<SectionBuffer> decompressed;
  llvm::StringMap<std::unique_ptr<llvm::MemoryBuffer>> sections;  // "debug_info" -> contents
  std::unique_ptr<llvm::DWARFContext> index;

  template <class ELFT>
  std::expected<void, std::string> read_debug_sections(const llvm::object::ELFFile<ELFT>& file);
};

template <class ELFT>
std::expected<void, std::string> OpenedImage::Impl::read_debug_sections(
    const llvm::object::ELFFile<ELFT>& file) {
  auto headers = file.sections();
  if (!headers)
    return std::unexpected("Unsupported ELF file: " + llvm::toString(headers.takeError()));
  std::unordered_map<std::string_view, const typename ELFT::Shdr*> by_name;
  for (const auto& header : *headers) {
    auto name = file.getSectionName(header);
    if (!name) {
      llvm::consumeError(name.takeError());
      continue;
    }
    by_name.try_emplace(std::string_view(*name), &header);
  }

  for (std::string_view name : kDebugSections) {
    std::string gnu_name = ".zdebug_" + std::string(name.substr(7));
    auto found = by_name.find(name);
    bool gnu = false;
    if (found == by_name.end()) {
      found = by_name.find(gnu_name);
      gnu = true;
      if (found == by_name.end()) continue;
    }
    const auto& header = *found->second;
    std::string_view shown = gnu ? std::string_view(gnu_name) : name;
    std::span<const std::uint8_t> contents;
    if (header.sh_type != llvm::ELF::SHT_NOBITS) {
      auto stored = file.getSectionContents(header);
      if (!stored)
        return std::unexpected(
            fmt::format("Cannot read {}: {}", shown, llvm::toString(stored.takeError())));
      contents = {stored->data(), stored->size()};
    }
    if (header.sh_flags & llvm::ELF::SHF_COMPRESSED) {
      auto out = decompress_elf_section(contents, ELFT::Is64Bits,
                                        ELFT::Endianness == llvm::endianness::little);
      if (!out) return std::unexpected(fmt::format("Cannot read {}: {}", shown, out.error()));
      decompressed.push_back(std::move(*out));
      contents = decompressed.back().bytes();
    } else if (gnu) {
      auto out = decompress_gnu_section(contents);
      if (!out) return std::unexpected(fmt::format("Cannot read {}: {}", shown, out.error()));
      decompressed.push_back(std::move(*out));
      contents = decompressed.back().bytes();
    }
    llvm::StringRef data(reinterpret_cast<const char*>(contents.data()), contents.size());
    sections[name.substr(1)] = llvm::MemoryBuffer::getMemBuffer(data, name, false);
  }
  return {};
}

OpenedImage::OpenedImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenedImage::OpenedImage(OpenedImage&&) noexcept = default;
OpenedImage& OpenedImage::operator=(OpenedImage&&) noexcept = default;
OpenedImage::~OpenedImage() = default;

std::string_view OpenedImage::architecture() const { return impl_->architecture; }

bool OpenedImage::has_dwarf() const { return impl_->index != nullptr; }

std::expected<std::vector<ElfSymbol>, std::string> OpenedImage::symbols() const {
  return visit_elf(
      *impl_->object, [](const auto& file) -> std::expected<std::vector<ElfSymbol>, std::string> {
        auto fail = [](llvm::Error error) {
          return std::unexpected("Unsupported ELF file: " + llvm::toString(std::move(error)));
        };
        auto headers = file.sections();
        if (!headers) return fail(headers.takeError());
        std::vector<ElfSymbol> out;
        for (const auto& header : *headers) {
          if (header.sh_type != llvm::ELF::SHT_SYMTAB) continue;
          auto symbols = file.symbols(&header);
          if (!symbols) return fail(symbols.takeError());
          auto strings = file.getStringTableForSymtab(header);
          if (!strings) return fail(strings.takeError());
          out.reserve(symbols->size());
          for (const auto& sym : *symbols) {
            ElfSymbol symbol;
            symbol.type = sym.getType();
            symbol.binding = sym.getBinding();
            symbol.section = sym.st_shndx;
            symbol.value = sym.st_value;
            symbol.size = sym.st_size;
            if (auto name = sym.getName(*strings)) {
              symbol.name = std::string_view(*name);
            } else {
              llvm::consumeError(name.takeError());
            }
            out.push_back(symbol);
          }
          break;
        }
        return out;
      });
}

std::vector<SourceFrame> OpenedImage::find_address_frames(std::uint64_t address) const {
  if (!impl_->index) return {};
  return korvane::find_address_frames(*impl_->index, address);
}

std::expected<OpenedImage, std::string> open_elf_image(std::span<const std::uint8_t> bytes) {
  auto object = parse_object(bytes);
  if (!object) return std::unexpected(object.error());
  auto impl = std::make_unique<OpenedImage::Impl>();
  impl->object = std::move(*object);
  bool little_endian = impl->object->isLittleEndian();

  auto read =
      visit_elf(*impl->object, [&](const auto& file) { return impl->read_debug_sections(file); });
  if (!read) return std::unexpected(read.error());

  auto info = impl->sections.find("debug_info");
  if (info != impl->sections.end() && info->second->getBufferSize() > 0) {
    auto index =
        build_dwarf_index(impl->sections, impl->object->getBytesInAddress(), little_endian);
    if (!index) return std::unexpected("Invalid DWARF data: " + index.error());
    impl->index = std::move(*index);
  }

  impl->architecture = visit_elf(*impl->object, [](const auto& file) {
    const auto& header = file.getHeader();
    return architecture_name(header.e_machine, header.getFileClass() == llvm::ELF::ELFCLASS64,
                             header.e_flags);
  });
  return OpenedImage(std::move(impl));
}

}  // namespace korvane
