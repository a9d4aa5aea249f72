#pragma once
// The real serial port: platform::SerialPort over Qt SerialPort, used blocking from the GUI
// thread. "COMn" is resolved to a device by the port list (port_list.h).
#include <memory>

#include "platform/serial_port.h"

namespace platform {

// A new, closed port over Qt SerialPort.
std::unique_ptr<SerialPort> makeQtSerialPort();

} // namespace platform
