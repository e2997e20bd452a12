#pragma once

// What the second decode pass computes per pixel: luma from a luma block, chroma interpolated
// between the samples of a chroma leaf, alpha from a coded sub-block, and the colour conversion
// with its rounding to 8-bit steps. Single precision throughout, every expression evaluated as
// written.

#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/lane_vectors.h"

#include <bit>
#include <cstdint>

namespace tessaro::kernels::decode {

constexpr float kInv7 = std::bit_cast<float>(0x3E124925u);  // 1/7
static_assert(kInv7 == 1.0f / 7.0f);

// The b-bit index of pixel (row, column) of a luma block, from its control word and the first 64
// bits of its bitfield (low word first). Row and column are taken modulo 4.
uint32_t lumaIndex(uint32_t controlWord, uint32_t low, uint32_t high, uint32_t row, uint32_t column);

// The block's sixteen luma values [row][column]: min + i x (max - min) / (2^b - 1), a true
// division, with min and max the control word's 12-bit values times 1/4095.
void DecodeLumaBlock(uint32_t controlWord, uint32_t low, uint32_t high, float (&luma)[4][4]);

// A chroma leaf's sixteen samples [row][column]: endpoints are bytes times 1/255, and sample index
// k stands for A + (k x 1/3) x (B - A).
void DecodeChromaBlock(uint32_t endpointWord, uint32_t indexWord, Chroma (&samples)[4][4]);

// The 5x5 grid that the interpolation reads: column 4 repeats column 3; row 4 is 2 x row 3 - row 2,
// taken after the column rule, so the corner is 2 x (3, 3) - (2, 3).
void extendChromaGrid(const Chroma (&samples)[4][4], Chroma (&grid)[5][5]);

// Chroma levels of a leaf: 0 for a 4x4-pixel leaf, 1 for 8x8, 2 for 16x16; samples lie 2^level
// pixels apart.
constexpr uint32_t kChromaLeafLevels = 3;

// Chroma of the thread's four pixels [dy][dx] whose top-left one lies at (px, py) inside a leaf
// of this level (positions beyond the leaf are taken modulo its side). The weights step by
// 1/2^level; the right and lower pixels use the next weight, which for a 4x4 leaf is 1.0.
void ReadInterpolateChroma2(const Chroma (&grid)[5][5], uint32_t px, uint32_t py, uint32_t level,
                            Chroma (&pixels)[2][2]);

struct RGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// u = U x 0.872 - 0.436, v = V x 1.23 - 0.615; R = Y + 1.14 v, G = Y - 0.395 u - 0.581 v,
// B = Y + 2.033 u. U = V = 0.5 give u = v = 0 exactly.
inline RGB YUVToRGB(float y, float u, float v)
{
    const float cu = u * 0.872f - 0.436f;
    const float cv = v * 1.23f - 0.615f;
    return {y + 1.14f * cv, y - 0.395f * cu - 0.581f * cv, y + 2.033f * cu};
}

// floor(c x 255 + 0.5) x (1/255): stored as 16 bits this is 257 times the 8-bit step, with
// steps below 0 storing 0 and above 255 storing 65535.
float roundTo8Bits(float c);

// What a 16-bit unorm texel stores of roundTo8Bits(c), four channel values at once, without the
// float round trip: 257 times the 8-bit step, 0 below the first step and 65535 above the last.
inline Int4 storedValues(Float4 c)
{
    // floor is monotonic, so clamping to [-1, 256] first keeps every step below 0 below 0 and
    // every step above 255 above 255; inside that range the conversion truncates exactly. NaN
    // stores 0, as the texture stores a NaN.
    Float4 x = c * 255.0f + 0.5f;
    x = x >= -1.0f ? x : Float4{} - 1.0f;
    x = x > 256.0f ? Float4{} + 256.0f : x;
    Int4 step = __builtin_convertvector(x, Int4);
    step += __builtin_convertvector(step, Float4) > x;  // -1 where truncation went up
    step = step < 0 ? Int4{} : step;
    step = step > 255 ? Int4{} + 255 : step;
    return step * 257;
}

// Alpha of pixel j (4 x row + column) of a coded sub-block: min + i x ((max - min) x 1/7), with
// min and max the payload's bytes divided by 255.
float decodeAlphaPixel(uint64_t payload, uint32_t pixel);

} // namespace tessaro::kernels::decode
