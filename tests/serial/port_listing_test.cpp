/*
 * Checks how enumerated ports become probe-classified entries: the rule order in classify_probe,
 * the labels, optional USB fields and JSON form of built entries, and the sort that ranks probes
 * ahead of plain ports.
 */
#include "serial/port_listing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Text = std::optional<std::string>;

// Builds a USB port. The default pid 0x5740 appears as 22336 in the expected JSON and sort keys
// below.
EnumeratedPort usb(std::string name, std::uint16_t vid, Text manufacturer = {}, Text product = {},
                   std::uint16_t pid = 0x5740, Text serial = {}) {
  return {std::move(name), SerialPortKind::Usb,
          UsbPortInfo{vid, pid, std::move(serial), std::move(manufacturer), std::move(product)}};
}

EnumeratedPort plain(std::string name, SerialPortKind kind) { return {std::move(name), kind, {}}; }

// Each case pins one step of the rule order: a vendor id or descriptor word of an earlier probe
// type beats any later match, and 0x10C4 with no matching word falls to UsbUart.
TEST(ClassifyProbe, VendorIdsAndDescriptorWordsInRuleOrder) {
  struct Case {
    std::uint16_t vid;
    Text manufacturer;
    Text product;
    ProbeType expected;
  };
  const Case cases[] = {
      {0x0483, {}, {}, ProbeType::StLink},
      {0x0483, "SEGGER", "J-Link", ProbeType::StLink},  // vendor id before every word
      {0x10C4, {}, "STM32 ST-LINK", ProbeType::StLink},
      {0x10C4, "stmicro", "STLink v3", ProbeType::StLink},
      {0x1366, {}, "STLINK bridge", ProbeType::StLink},  // an earlier rule's word wins
      {0x1366, {}, {}, ProbeType::JLink},
      {0x1366, {}, "DAPLink CMSIS-DAP", ProbeType::JLink},  // J-LINK vendor before DAP words
      {0x10C4, "SEGGER", {}, ProbeType::JLink},
      {0x10C4, {}, "J-Link OB", ProbeType::JLink},
      {0x10C4, {}, "JLINK", ProbeType::JLink},
      {0x2E8A, "Segger", {}, ProbeType::JLink},  // J-LINK word before CMSIS-DAP vendor
      {0x0D28, {}, {}, ProbeType::CmsisDap},
      {0x1FC9, {}, {}, ProbeType::CmsisDap},
      {0x2E8A, {}, {}, ProbeType::CmsisDap},
      {0x10C4, "ARM", "CMSIS-DAP", ProbeType::CmsisDap},
      {0x10C4, {}, "DAPLink CMSIS", ProbeType::CmsisDap},
      {0x10C4, "NXP", "MCU-LINK", ProbeType::CmsisDap},
      {0x10C4, "Raspberry Pi", "Picoprobe", ProbeType::CmsisDap},
      {0x10C4, "Silicon Labs", "CP2102 USB to UART", ProbeType::UsbUart},
      {0x10C4, "ST", "LINK", ProbeType::UsbUart},  // the joining blank splits the word
      {0x10C4, {}, {}, ProbeType::UsbUart},
      {0x10C4, {}, "\xC5\x9ETLINK", ProbeType::UsbUart},  // only A to Z fold to lower case
  };
  // The streamed vid and texts identify the failing row, which EXPECT_EQ alone would not show.
  for (const Case& c : cases) {
    EXPECT_EQ(classify_probe(c.vid, 0, c.manufacturer, c.product), c.expected)
        << std::hex << c.vid << " " << c.manufacturer.value_or("-") << " / "
        << c.product.value_or("-");
  }
}

// Covers a probe with product text, a probe without it, a USB port with a blank product, and two
// non-USB kinds.
TEST(SerialPortEntries, LabelsAndUsbFields) {
  std::vector<EnumeratedPort> ports = {
      usb("COM5", 0x0483, {}, "STM32 STLink"),
      usb("COM6", 0x2E8A),
      usb("COM7", 0x10C4, "Silicon Labs", "  \t", 0xEA60, "0001"),
      plain("/dev/ttyS0", SerialPortKind::Native),
      plain("/dev/rfcomm0", SerialPortKind::Bluetooth),
  };
  auto entries = build_serial_port_entries(ports);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].label, "COM5 [ST-LINK] - STM32 STLink");
  EXPECT_EQ(entries[1].label, "COM6 [CMSIS-DAP]");
  EXPECT_EQ(entries[2].label, "COM7 [USB-UART]");  // a blank product text gives no suffix
  EXPECT_EQ(entries[2].product, "  \t");           // but is reported as it came
  // 0x10C4 serializes as 4292 and 0xEA60 as 60000, and every USB field appears because each one
  // was given.
  EXPECT_EQ(serialize_serial_port_entry(entries[2]),
            R"({"name":"COM7","label":"COM7 [USB-UART]","probeType":"USB-UART","vid":4292,)"
            R"("pid":60000,"serialNumber":"0001","manufacturer":"Silicon Labs","product":"  \t"})");
  // 0x2E8A is 11914 and the default pid is 22336. The absent serial, manufacturer and product keys
  // are left out rather than written as null.
  EXPECT_EQ(serialize_serial_port_entry(entries[1]),
            R"({"name":"COM6","label":"COM6 [CMSIS-DAP]","probeType":"CMSIS-DAP","vid":11914,)"
            R"("pid":22336})");
  // Non-USB ports carry only name and label.
  EXPECT_EQ(serialize_serial_port_entry(entries[3]),
            R"({"name":"/dev/ttyS0","label":"/dev/ttyS0"})");
  EXPECT_EQ(serialize_serial_port_entry(entries[4]),
            R"({"name":"/dev/rfcomm0","label":"/dev/rfcomm0"})");
}

// Traced order: ST-LINK (COM3), J-LINK (COM4) and CMSIS-DAP (COM2) first. Next come the three
// USB-UART ports by name bytes, where COM10 precedes COM9 because '1' sorts below '9'. Last are
// the non-USB ports COM, COM0 and COM1, with the shorter prefix first.
TEST(SerialPortEntries, SortedByProbeRankThenNameBytesKeepingEnumerationOrder) {
  std::vector<EnumeratedPort> ports = {
      plain("COM1", SerialPortKind::Native),
      plain("COM0", SerialPortKind::Bluetooth),
      usb("COM10", 0x10C4),
      usb("COM9", 0x10C4),
      usb("COM3", 0x0483),
      usb("COM4", 0x1366),
      usb("COM2", 0x0D28),
      usb("COM9", 0x10C4, {}, {}, 0x0001),  // same name: stays after the first COM9
      plain("COM", SerialPortKind::Other),
  };
  auto entries = build_serial_port_entries(ports);
  sort_serial_port_entries(entries);
  std::vector<std::string> order;
  for (const auto& e : entries)
    order.push_back(e.name + (e.pid ? ":" + std::to_string(*e.pid) : ""));
  EXPECT_EQ(order,
            (std::vector<std::string>{"COM3:22336", "COM4:22336", "COM2:22336", "COM10:22336",
                                      "COM9:22336", "COM9:1", "COM", "COM0", "COM1"}));
}

}  // namespace
}  // namespace korvane
