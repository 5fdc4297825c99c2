/*
 * Serialises the ELF load result and the resolved address frames into JSON text through
 * JsonWriter, which appends to a local string that is then returned. Every optional field is
 * written as JSON null rather than left out, so each object has the same set of keys.
 */
#include "dwarf/dwarf_json.hpp"

#include "lib/json_writer.hpp"

namespace korvane {
namespace {

template <class T>
void optional_value(JsonWriter& w, const std::optional<T>& v) {
  // An empty optional still gets its key, written before this call, paired with null.
  if (v) {
    w.value(*v);
  } else {
    w.null();
  }
}

}  // namespace

std::string elf_load_result_json(std::uint64_t handle, const ElfLoad& load) {
  std::string out;
  // The reservation is only a size guess: 10 functions reserve 128 + 1600 = 1728 bytes, and longer
  // names simply grow the string.
  out.reserve(128 + load.functions.size() * 160);
  JsonWriter w(out);
  w.begin_object().key("handle").value(handle).key("architecture").value(load.architecture);
  w.key("hasDwarf").value(load.has_dwarf).key("functions").begin_array();
  for (const FunctionEntry& f : load.functions) {
    w.begin_object().key("address").value(f.address).key("size").value(f.size).key("name").value(
        f.name);
    w.key("demangled");
    optional_value(w, f.demangled);
    w.key("source");
    optional_value(w, f.source);
    w.end_object();
  }
  w.end_array().end_object();
  return out;
}

std::string resolved_addresses_json(std::span<const ResolvedAddress> resolved) {
  std::string out;
  JsonWriter w(out);
  w.begin_array();
  for (const ResolvedAddress& r : resolved) {
    w.begin_object().key("address").value(r.address).key("frames").begin_array();
    for (const SourceFrame& f : r.frames) {
      w.begin_object().key("function");
      optional_value(w, f.function);
      w.key("file");
      optional_value(w, f.file);
      w.key("line");
      optional_value(w, f.line);
      w.key("column");
      optional_value(w, f.column);
      w.end_object();
    }
    w.end_array().end_object();
  }
  w.end_array();
  return out;
}

}  // namespace korvane
