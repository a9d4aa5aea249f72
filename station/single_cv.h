#pragma once
// The station page's single-CV panel on whatever decoder stands on the programming track: one
// CV read or written in service mode, the programmer identified at 57600 baud first and the
// station off before and after. The panel shows the outcome in its own words.
#include <cstdint>

class Programmer;

// The failures of both, besides a value (read) or 0 (written):
constexpr int kSingleCVNoServiceMode = -1;   // service mode did not begin (or the port was held)
constexpr int kSingleCVFailed = -2;          // the decoder confirmed no value / did not acknowledge

// CV number (1..1024): its value 0..255, or a failure.
int ReadSingleCV(Programmer& programmer, int number);
// CV number (1..1024) := value: 0, or a failure.
int WriteSingleCV(Programmer& programmer, int number, uint8_t value);
