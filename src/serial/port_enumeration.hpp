// The serial layer's port list: every serial port of the machine with its kind and, for USB
// ports, the device's ids and descriptor texts.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Native covers the machine's own UARTs (on-board or PCI).
enum class SerialPortKind { Native, Usb, Bluetooth, Other };

struct UsbPortInfo {
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  std::optional<std::string> serial_number;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
};

struct EnumeratedPort {
  std::string name;
  SerialPortKind kind = SerialPortKind::Other;
  // Present only for USB ports whose ids could be read.
  std::optional<UsbPortInfo> usb;
};

// The ports in the platform's order; the error is the platform's description.
std::expected<std::vector<EnumeratedPort>, std::string> enumerate_serial_ports();

}  // namespace korvane
