// SerialState: the one serial port the program holds open to a target, or none.
//
// Every serial worker holds the lock for its whole run (open, a whole exchange, close), so
// serial commands run one after another. A worker that fails while holding it poisons the
// state for the rest of the run.
#pragma once

#include "lib/guarded.hpp"
#include "serial/serial_port.hpp"

#include <memory>

namespace korvane {

inline constexpr const char* kSerialPoisonedText = "Serial connection state is poisoned";

class SerialState {
 public:
  using Slot = Guarded<std::unique_ptr<SerialPort>>;
  using Handle = std::shared_ptr<Slot>;

  // A shared handle that workers keep while they run.
  Handle handle() const { return slot_; }

 private:
  Handle slot_ = std::make_shared<Slot>();
};

}  // namespace korvane
