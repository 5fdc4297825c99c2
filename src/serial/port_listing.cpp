#include "serial/port_listing.hpp"

#include "lib/json_writer.hpp"
#include "lib/text_trim.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace korvane {
namespace {

// Ports that are not USB ports sort after every probe type.
constexpr int kNoProbeRank = 4;

int rank(const std::optional<ProbeType>& type) {
  return type ? static_cast<int>(*type) : kNoProbeRank;
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::ranges::any_of(words, [&](std::string_view w) { return text.find(w) != text.npos; });
}

SerialPortEntry build_entry(const EnumeratedPort& port) {
  SerialPortEntry entry;
  entry.name = port.name;
  entry.label = port.name;
  if (!port.usb) return entry;
  const UsbPortInfo& usb = *port.usb;
  ProbeType type = classify_probe(usb.vid, usb.pid, usb.manufacturer, usb.product);
  bool has_product = usb.product && !trim_unicode_space(*usb.product).empty();
  entry.label = has_product
                    ? fmt::format("{} [{}] - {}", port.name, probe_type_name(type), *usb.product)
                    : fmt::format("{} [{}]", port.name, probe_type_name(type));
  entry.probe_type = type;
  entry.vid = usb.vid;
  entry.pid = usb.pid;
  entry.serial_number = usb.serial_number;
  entry.manufacturer = usb.manufacturer;
  entry.product = usb.product;
  return entry;
}

void write_entry(JsonWriter& w, const SerialPortEntry& e) {
  w.begin_object().key("name").value(e.name).key("label").value(e.label);
  if (e.probe_type) w.key("probeType").value(probe_type_name(*e.probe_type));
  if (e.vid) w.key("vid").value(*e.vid);
  if (e.pid) w.key("pid").value(*e.pid);
  if (e.serial_number) w.key("serialNumber").value(*e.serial_number);
  if (e.manufacturer) w.key("manufacturer").value(*e.manufacturer);
  if (e.product) w.key("product").value(*e.product);
  w.end_object();
}

}  // namespace

std::string_view probe_type_name(ProbeType type) {
  switch (type) {
    case ProbeType::StLink:
      return "ST-LINK";
    case ProbeType::JLink:
      return "J-LINK";
    case ProbeType::CmsisDap:
      return "CMSIS-DAP";
    case ProbeType::UsbUart:
      break;
  }
  return "USB-UART";
}

ProbeType classify_probe(std::uint16_t vid, std::uint16_t /*pid*/,
                         const std::optional<std::string>& manufacturer,
                         const std::optional<std::string>& product) {
  // Only A to Z are folded: descriptor texts may hold any UTF-8, which must stay intact.
  std::string text = manufacturer.value_or("") + " " + product.value_or("");
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (vid == 0x0483) return ProbeType::StLink;
  if (contains_any(text, {"st-link", "stlink"})) return ProbeType::StLink;
  if (vid == 0x1366) return ProbeType::JLink;
  if (contains_any(text, {"j-link", "jlink", "segger"})) return ProbeType::JLink;
  if (vid == 0x0D28 || vid == 0x1FC9 || vid == 0x2E8A) return ProbeType::CmsisDap;
  if (contains_any(text, {"cmsis-dap", "daplink", "mcu-link", "picoprobe"})) {
    return ProbeType::CmsisDap;
  }
  return ProbeType::UsbUart;
}

std::vector<SerialPortEntry> build_serial_port_entries(std::span<const EnumeratedPort> ports) {
  std::vector<SerialPortEntry> entries;
  entries.reserve(ports.size());
  for (const EnumeratedPort& port : ports) entries.push_back(build_entry(port));
  return entries;
}

bool compare_serial_ports(const SerialPortEntry& a, const SerialPortEntry& b) {
  if (rank(a.probe_type) != rank(b.probe_type)) return rank(a.probe_type) < rank(b.probe_type);
  // std::string compares bytes as unsigned char, shorter first on a common prefix.
  return a.name < b.name;
}

void sort_serial_port_entries(std::vector<SerialPortEntry>& entries) {
  // Binary insertion: each entry goes after the equal ones already placed, which keeps their
  // enumeration order without the temporary buffer a merge sort asks for (its libstdc++ 12
  // interface is deprecated). Port lists are short, so the quadratic moves cost nothing.
  for (auto next = entries.begin(); next != entries.end(); ++next) {
    auto place = std::upper_bound(entries.begin(), next, *next, compare_serial_ports);
    std::rotate(place, next, std::next(next));
  }
}

std::string serialize_serial_port_entry(const SerialPortEntry& entry) {
  std::string out;
  JsonWriter w(out);
  write_entry(w, entry);
  return out;
}

std::string serialize_serial_port_list(std::span<const SerialPortEntry> entries) {
  std::string out;
  JsonWriter w(out);
  w.begin_array();
  for (const SerialPortEntry& e : entries) write_entry(w, e);
  w.end_array();
  return out;
}

}  // namespace korvane
