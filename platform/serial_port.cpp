#include "platform/serial_port.h"

namespace platform {

namespace {
SerialPortFactory& installedFactory()
{
    static SerialPortFactory f;
    return f;
}
} // namespace

std::unique_ptr<SerialPort> makeSerialPort()
{
    if (auto& f = installedFactory())
        return f();
    return makeQtSerialPort();
}

void setSerialPortFactory(SerialPortFactory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace platform
