#pragma once
// DCC packets as byte vectors, to compare what the station's tables and queues hand out with
// the bytes expected.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "station/locs.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The first n bytes of a packet buffer; none for a negative n (nothing was handed out).
inline Bytes bytesOf(const uint8_t* bytes, int n)
{
    if (n > T_DCC_Packet::MaxBytes) {
        ADD_FAILURE() << n << " bytes claimed in a packet of at most " << T_DCC_Packet::MaxBytes;
        n = T_DCC_Packet::MaxBytes;
    }
    return n < 0 ? Bytes{} : Bytes(bytes, bytes + n);
}

inline Bytes packetOf(const T_DCC_Packet& p)
{
    return bytesOf(p.Bytes, p.Length);
}

} // namespace testsupport
