// Enumeration through libserialport. It is used for the list only: it cannot open a
// pseudo-terminal, and its reads return zero bytes on a time-out, which the exchange would
// take for a closed device.
#include "serial/port_enumeration.hpp"

#include <libserialport.h>

#include <memory>

namespace korvane {
namespace {

// Only a failed system call leaves a message behind; the other codes describe themselves.
std::string describe_failure(sp_return code) {
  switch (code) {
    case SP_ERR_FAIL: {
      std::unique_ptr<char, void (*)(char*)> message(sp_last_error_message(),
                                                     sp_free_error_message);
      return message ? std::string(message.get()) : std::string("system call failed");
    }
    case SP_ERR_MEM:
      return "out of memory";
    case SP_ERR_SUPP:
      return "port enumeration is not supported on this system";
    default:
      return "invalid arguments to the serial layer";
  }
}

std::optional<std::string> text(const char* value) {
  if (!value) return std::nullopt;
  return std::string(value);
}

EnumeratedPort describe(const sp_port* port) {
  EnumeratedPort out;
  out.name = sp_get_port_name(port);
  switch (sp_get_port_transport(port)) {
    case SP_TRANSPORT_NATIVE:
      out.kind = SerialPortKind::Native;
      break;
    case SP_TRANSPORT_USB:
      out.kind = SerialPortKind::Usb;
      break;
    case SP_TRANSPORT_BLUETOOTH:
      out.kind = SerialPortKind::Bluetooth;
      break;
    default:
      out.kind = SerialPortKind::Other;
      break;
  }
  int vid = 0;
  int pid = 0;
  if (out.kind == SerialPortKind::Usb && sp_get_port_usb_vid_pid(port, &vid, &pid) == SP_OK) {
    out.usb =
        UsbPortInfo{static_cast<std::uint16_t>(vid), static_cast<std::uint16_t>(pid),
                    text(sp_get_port_usb_serial(port)), text(sp_get_port_usb_manufacturer(port)),
                    text(sp_get_port_usb_product(port))};
  }
  return out;
}

}  // namespace

std::expected<std::vector<EnumeratedPort>, std::string> enumerate_serial_ports() {
  sp_port** list = nullptr;
  if (sp_return code = sp_list_ports(&list); code != SP_OK) {
    return std::unexpected(describe_failure(code));
  }
  std::unique_ptr<sp_port*, void (*)(sp_port**)> owned(list, sp_free_port_list);
  std::vector<EnumeratedPort> ports;
  for (sp_port** p = list; *p; ++p) ports.push_back(describe(*p));
  return ports;
}

}  // namespace korvane
