#pragma once
// Line settings of a pseudo-terminal, read and written through the kernel's termios2 (the only
// interface that carries rates without a Bxxx constant, such as 28800). Kept apart from
// <termios.h>: the kernel's header defines its own struct termios and the two clash.
#include "devsim/endpoint.h"

namespace devsim {

// The baud rate and stop bits of the terminal fd belongs to. On a pty master this is the
// slave's line: termios requests on a master act on its slave. False when the call fails.
bool readPtyLine(int fd, LineSettings* line);

// Raw 8N1 at the given rate and stop bits, no flow control, receiver on, modem lines ignored.
// reportChanges turns external-processing mode (EXTPROC) on or off; while it is on, the kernel
// reports every later settings change of the slave to a master in packet mode.
bool setPtyLine(int fd, const LineSettings& line, bool reportChanges);

} // namespace devsim
