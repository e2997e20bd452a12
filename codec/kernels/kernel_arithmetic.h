#pragma once

// Single-precision arithmetic shared by the encode kernels: the constants bit for bit, the colour
// model and conversions that are defined for every float.
//
// Every expression is evaluated as written (the project builds without floating-point
// contraction): sums run left to right in the order their terms are listed.

#include "platform/metal/shading.h"

#include <bit>
#include <cstdint>

namespace tessaro::kernels {

constexpr float kInv4095 = std::bit_cast<float>(0x39800801u);        // 1/4095
constexpr float kInv255 = std::bit_cast<float>(0x3B808081u);         // 1/255
constexpr float k254Over255 = std::bit_cast<float>(0x3F7EFEFFu);     // 254/255
constexpr float kOneThird = std::bit_cast<float>(0x3EAAAAABu);       // 1/3
constexpr float kPaletteTwoThirds = std::bit_cast<float>(0x3F2AAA9Fu);  // 0.666666
constexpr float kPaletteOneThird = std::bit_cast<float>(0x3EAAAA9Fu);   // 0.333333
constexpr float kLumaRed = 0.299f;
constexpr float kLumaGreen = 0.587f;
constexpr float kLumaBlue = 0.114f;
constexpr float kChromaBlueScale = std::bit_cast<float>(0x3F1070BDu);  // 0.56422025
constexpr float kChromaRedScale = std::bit_cast<float>(0x3F3687B3u);   // 0.7130081

static_assert(kInv4095 == 1.0f / 4095.0f && kInv255 == 1.0f / 255.0f && k254Over255 == 254.0f / 255.0f &&
              kOneThird == 1.0f / 3.0f && kPaletteTwoThirds == 0.666666f && kPaletteOneThird == 0.333333f &&
              kChromaBlueScale == 0.56422025f && kChromaRedScale == 0.7130081f);

// The unsigned integer part (truncation toward zero). NaN and values below 1 give 0 and values
// beyond the range saturate, where a plain conversion would be undefined.
inline uint32_t truncateToUnsigned(float value)
{
    if (!(value >= 1.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

inline float clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

// A U,V pair.
struct Chroma {
    float u = 0.0f;
    float v = 0.0f;
};

// du * du + dv * dv; distances are the IEEE square root of it.
inline float squaredLength(float du, float dv) { return du * du + dv * dv; }
inline float squaredDistance(Chroma a, Chroma b) { return squaredLength(a.u - b.u, a.v - b.v); }

struct YUV {
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// Y = (0.299 R + 0.587 G) + 0.114 B; U = 0.56422025 (B - Y) + 0.5; V = 0.7130081 (R - Y) + 0.5.
inline YUV RGBToYUV(const metal::float4& rgba)
{
    YUV yuv;
    yuv.y = (kLumaRed * rgba.x + kLumaGreen * rgba.y) + kLumaBlue * rgba.z;
    yuv.u = kChromaBlueScale * (rgba.z - yuv.y) + 0.5f;
    yuv.v = kChromaRedScale * (rgba.x - yuv.y) + 0.5f;
    return yuv;
}

// Pixel (x, y) of the picture, the last column and row standing in for positions beyond them.
inline metal::float4 readClampedPixel(const metal::texture2d& picture, uint32_t width, uint32_t height,
                                      uint32_t x, uint32_t y)
{
    const uint32_t clampedX = x < width ? x : width - 1;
    const uint32_t clampedY = y < height ? y : height - 1;
    return picture.read(metal::uint2{clampedX, clampedY});
}

} // namespace tessaro::kernels
