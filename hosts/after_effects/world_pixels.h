#pragma once

#include "platform/after_effects_sdk/pf_records.h"

#include <cstdint>

namespace ae_host {

// The pixel format the host renders an output of `depth` bits per pixel in: 8-bit channels for 24
// and 32, 16-bit for 48 and 64, float for 96 and 128; PF_PixelFormat_INVALID for any other.
PF_PixelFormat pixelFormatOfDepth(A_short depth);

// Paints an 8-bit R G B A picture (top row first, rows packed, the world's width and height) into
// the world as A R G B: 8-bit channels as they are, 16-bit ones over 0..32768, floats over 0..1.
void paintWorld(const uint8_t* rgba, PF_EffectWorld& world, PF_PixelFormat format);

// Pixel (x, y) of a world as A, R, G, B.
template <typename Channel>
Channel* worldPixel(const PF_EffectWorld& world, int x, int y)
{
    return reinterpret_cast<Channel*>(static_cast<uint8_t*>(world.data) + int64_t(y) * world.rowbytes) + 4 * x;
}

} // namespace ae_host
