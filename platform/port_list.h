#pragma once
// The serial ports the program offers as "COMn". A link <program folder>/ports/COMn names the
// device for COMn (how tests, the simulator and users with odd adapters attach); the ports the
// system reports fill the numbers no link takes, de-duplicated by resolved path, in a stable
// order (by-id names first, then ttyUSB*, ttyACM*, ttyS*). Numbers stay within 1..255.
#include <QString>
#include <functional>
#include <vector>

namespace platform {

struct PortEntry {
    int number = 0;   // n of "COMn"
    QString name;     // "COMn"
    QString path;     // the device it opens
};

// The folder whose ports/ links are read (the program folder).
void setPortsFolder(const QString& programDir);
// Off in tests: only the ports/ links count.
void setSystemPortFallback(bool on);
// Where the system's candidate device paths come from (by-id links and the ports Qt reports);
// tests give their own list. An empty function restores the system's.
void setSystemPortSource(std::function<std::vector<QString>()> source);

std::vector<PortEntry> listSerialPorts();
// The device path for "COMn", or empty when there is none.
QString resolvePort(const QString& comName);

} // namespace platform
