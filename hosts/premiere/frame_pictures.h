#pragma once

#include "hosts/premiere/frame_buffers.h"

#include <cstdint>
#include <vector>

namespace premiere_host {

// The picture in a frame buffer as 16-bit RGBA, top row first, rows packed, channels 0..65535.
// The host's BGRA frames lie bottom row first in memory, with 8-bit channels (0..255) or 16-bit
// ones (0..32768). Throws std::runtime_error for an unknown frame or another pixel format.
void readRgba16(const FrameBuffers& frames, PPixHand frame, std::vector<uint16_t>& rgba16);

// A 16-bit channel of 0..32768 as one of 0..65535, rounded to nearest; above 32768 counts as 32768.
uint16_t widenPremiere16(uint16_t value);

} // namespace premiere_host
