// The serial port list as the front end sees it: each port with the debug probe recognised
// behind it, a display label, probes first.
#pragma once

#include "serial/port_enumeration.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The value is the rank: the lower, the likelier the port reaches a target.
enum class ProbeType { StLink = 0, JLink = 1, CmsisDap = 2, UsbUart = 3 };

std::string_view probe_type_name(ProbeType type);

struct SerialPortEntry {
  std::string name;
  std::string label;
  // These are all absent for ports that are not USB ports.
  std::optional<ProbeType> probe_type;
  std::optional<std::uint16_t> vid;
  std::optional<std::uint16_t> pid;
  std::optional<std::string> serial_number;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
};

// Recognises a USB device: its vendor id decides first, then words of its descriptor texts;
// any other USB device is a plain USB-UART bridge. The product id plays no part.
ProbeType classify_probe(std::uint16_t vid, std::uint16_t pid,
                         const std::optional<std::string>& manufacturer,
                         const std::optional<std::string>& product);

// One entry per port, in enumeration order.
std::vector<SerialPortEntry> build_serial_port_entries(std::span<const EnumeratedPort> ports);

// Strict weak order: probe rank, then name byte by byte (shorter first on a common prefix).
bool compare_serial_ports(const SerialPortEntry& a, const SerialPortEntry& b);

// Stable: ports that compare equal keep their enumeration order.
void sort_serial_port_entries(std::vector<SerialPortEntry>& entries);

std::string serialize_serial_port_entry(const SerialPortEntry& entry);

// The JSON array of the entries, in their order.
std::string serialize_serial_port_list(std::span<const SerialPortEntry> entries);

}  // namespace korvane
