#pragma once

#include <cstddef>
#include <cstdint>

// How a frame's pixels lie in a host buffer. The low byte is the number of bytes per channel.
using HostFrameFormat = uint32_t;

// Premiere Pro: bottom-up rows, B G R A.
constexpr HostFrameFormat kHostFormatPremiere8 = 0x10201;   // 0..255
constexpr HostFrameFormat kHostFormatPremiere16 = 0x10202;  // 0..32768
constexpr HostFrameFormat kHostFormatPremiereFloat = 0x10204;  // 0.0..1.0
// After Effects: top-down rows, A R G B.
constexpr HostFrameFormat kHostFormatAfterEffects8 = 0x20101;
constexpr HostFrameFormat kHostFormatAfterEffects16 = 0x20102;
constexpr HostFrameFormat kHostFormatAfterEffectsFloat = 0x20104;

constexpr bool isPremiereFormat(HostFrameFormat format) { return (format & 0xFFFF00) == 0x10200; }
constexpr bool isAfterEffectsFormat(HostFrameFormat format) { return (format & 0xFFFF00) == 0x20100; }
// One of the six codes above.
constexpr bool isHostFrameFormat(HostFrameFormat format)
{
    const HostFrameFormat channel = format & 0xFF;
    return (isPremiereFormat(format) || isAfterEffectsFormat(format)) && (channel == 1 || channel == 2 || channel == 4);
}

struct FrameDef {
    int width = 0;
    int height = 0;
    unsigned format = 0;

    FrameDef() = default;
    FrameDef(int w, int h, unsigned f) : width(w), height(h), format(f) {}

    unsigned channelFormat() const { return format & 0xFF; }

    size_t bytesPerPixel() const
    {
        switch (channelFormat()) {
        case 1: return 4;
        case 2:
        case 3: return 8;
        case 4: return 16;
        default: return 4;
        }
    }
};

// Any non-zero value counts as "with alpha" where it is tested.
enum CodecAlpha : int { kCodecAlphaNone = 0, kCodecAlphaPresent = 1 };
