/*
 * Converts an 8-bit RGBA picture into a world's ARGB pixels at the world's channel size, and maps
 * an output's bit depth to the pixel format it is rendered in.
 */
#include "hosts/after_effects/world_pixels.h"

namespace ae_host {

namespace {

// Output channel c takes input channel kArgbFromRgba[c]: A from input 3, R from 0, G from 1, B
// from 2.
constexpr int kArgbFromRgba[4] = {3, 0, 1, 2};

template <typename Channel, typename Scale>
void paint(const uint8_t* rgba, PF_EffectWorld& world, Scale scale)
{
    for (int y = 0; y < world.height; ++y) {
        for (int x = 0; x < world.width; ++x) {
            // Input rows are packed at width times 4 bytes, while output rows step by the world's
            // rowbytes, so any row padding is skipped.
            const uint8_t* in = rgba + (int64_t(y) * world.width + x) * 4;
            Channel* out = worldPixel<Channel>(world, x, y);
            for (int c = 0; c < 4; ++c)
                out[c] = scale(in[kArgbFromRgba[c]]);
        }
    }
}

} // namespace

PF_PixelFormat pixelFormatOfDepth(A_short depth)
{
    switch (depth) {
    case 24:
    case 32:
        return PF_PixelFormat_ARGB32;
    case 48:
    case 64:
        return PF_PixelFormat_ARGB64;
    case 96:
    case 128:
        return PF_PixelFormat_ARGB128;
    default:
        return PF_PixelFormat_INVALID;
    }
}

void paintWorld(const uint8_t* rgba, PF_EffectWorld& world, PF_PixelFormat format)
{
    switch (format) {
    case PF_PixelFormat_ARGB32:
        paint<uint8_t>(rgba, world, [](uint8_t v) { return v; });
        break;
    case PF_PixelFormat_ARGB64:
        // Rounds to nearest over 0..32768: 255 gives 32768, 128 gives 16448, 0 gives 0.
        paint<uint16_t>(rgba, world, [](uint8_t v) { return uint16_t((v * 32768 + 127) / 255); });
        break;
    case PF_PixelFormat_ARGB128:
        paint<float>(rgba, world, [](uint8_t v) { return float(v) / 255.0f; });
        break;
    // Any other format leaves the world untouched.
    default:
        break;
    }
}

} // namespace ae_host
