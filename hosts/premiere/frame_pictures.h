#pragma once

#include "hosts/premiere/frame_buffers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace premiere_host {

// Receives a band of a picture's rows, top row first: `values` 16-bit channels, whole rows packed
// R, G, B, A. The band's memory is reused for the next band.
using Rgba16Rows = std::function<void(const uint16_t* rgba16, size_t values)>;

// The picture in a frame buffer as 16-bit RGBA, top row first, rows packed, channels 0..65535,
// handed to `take` a band of rows at a time: however large the frame, no more than a band of it is
// converted at once. The host's BGRA frames lie bottom row first in memory, with 8-bit channels
// (0..255) or 16-bit ones (0..32768). Throws std::runtime_error for an unknown frame or another
// pixel format, before `take` is called; and what `take` throws.
void readRgba16Rows(const FrameBuffers& frames, PPixHand frame, const Rgba16Rows& take);

// The same, the whole picture into rgba16.
void readRgba16(const FrameBuffers& frames, PPixHand frame, std::vector<uint16_t>& rgba16);

// A 16-bit channel of 0..32768 as one of 0..65535, rounded to nearest; above 32768 counts as 32768.
uint16_t widenPremiere16(uint16_t value);

} // namespace premiere_host
