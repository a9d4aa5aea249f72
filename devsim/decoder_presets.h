#pragma once
// Ready-made decoders, as the tests and the devsim program play them. Every field can be
// changed before the decoder is made.
//
// Sound decoder ("Quorix 8Mb" / "Quorix 16Mb", kind 2), controller memory:
//   0x1000        header page (application start; the application runs to 0xD7FF)
//   0xD800        CV image, 256 CVs (one page)
//   0xDA00..      room for the function-key block, 0xDC00.. the compiled tables, 0xEC00.. the
//                 short address table
//   0xF000-0xFDFF loader area (the mark at 0xF000)
//   0xFE00        info page
// PTV2 and WZN Micro (kind 1): header page at 0x1000, application to 0xDFFF, a CV image of 167
// CVs at 0xE000, the resident code in 0xF000-0xFDFF, the info page at 0xFE00.
#include <memory>
#include <string>

#include "devsim/resident_decoder.h"

namespace devsim {

// megabits: 8 (a 1 MB sound flash) or 16 (2 MB).
ResidentDecoderConfig soundDecoderConfig(int megabits = 16);
ResidentDecoderConfig ptv2Config();
ResidentDecoderConfig wznMicroConfig();

// The decoder the devsim program plays: "plain", "sound8", "sound16", "ptv2" or "wzn"; null
// for "none" and for any other name (*known tells them apart).
std::unique_ptr<Decoder> makeDecoder(const std::string& name, bool* known);

} // namespace devsim
