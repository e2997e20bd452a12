/*
 * Computes the values the second decode pass needs for each pixel: luma from a block's control
 * word and the first 64 bits of its bitfield, chroma from a leaf's endpoints and indices, alpha
 * from a coded sub-block's payload, and rounding to 8-bit steps. Luma rows are packed one after
 * another, each with its own bits per pixel, so a row's start is the sum of the widths of the rows
 * before it. Chroma is a chain of calls: DecodeChromaBlock gives the 4x4 samples, extendChromaGrid
 * pads them to 5x5, and ReadInterpolateChroma2 interpolates them bilinearly for one invocation's
 * 2x2 pixels.
 */
#include "codec/kernels/decode_pixels.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/lane_vectors.h"

#include <algorithm>
#include <cmath>

namespace tessaro::kernels::decode {

namespace {

// The bits of a pixel row, from its first bit `shift` (0 to 48) of the block's 64.
uint32_t rowWindow(uint32_t low, uint32_t high, uint32_t shift)
{
    if (shift >= 32)
        return high >> (shift - 32);
    // At shift 0 the general form would shift high left by 32, which is undefined for a 32-bit
    // value, so low is returned as it stands.
    if (shift == 0)
        return low;
    return (low >> shift) | (high << (32 - shift));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Chroma lerp(Chroma a, Chroma b, float t) { return {lerp(a.u, b.u, t), lerp(a.v, b.v, t)}; }

float byteTimesInv255(uint32_t byte) { return float(byte) * kInv255; }

} // namespace

uint32_t lumaIndex(uint32_t controlWord, uint32_t low, uint32_t high, uint32_t row, uint32_t column)
{
    row &= 3u;
    const uint32_t b0 = lumaRowBitsPerPixel(controlWord, 0);
    uint32_t window = low;
    // Row 1 starts after row 0's four pixels of b0 bits; for example, b0 = 3 gives a shift of 12.
    // It is read from the low word only, so the bits shifted in at the top are 0.
    if (row == 1)
        window = low >> (4 * b0);
    else if (row >= 2)
        window = rowWindow(low, high, lumaRowBitOffset(controlWord, row));
    const uint32_t bits = lumaRowBitsPerPixel(controlWord, row);
    // For example, 2 bits per pixel and column 3 give a shift of 6 and a mask of 3.
    return (window >> ((column & 3u) * bits)) & ((1u << bits) - 1);
}

void DecodeLumaBlock(uint32_t controlWord, uint32_t low, uint32_t high, float (&luma)[4][4])
{
    const float mn = float(lumaControlMin(controlWord)) * kInv4095;
    const float mx = float(lumaControlMax(controlWord)) * kInv4095;
    uint32_t shift = 0;
    for (uint32_t row = 0; row < 4; ++row) {
        // lumaIndex's windows: row 1 always from the low word alone.
        const uint32_t bits = lumaRowBitsPerPixel(controlWord, row);
        // This must match lumaIndex's windows, or the two paths would decode different indices.
        const uint32_t window = row == 1 ? low >> shift : rowWindow(low, high, shift);
        const uint32_t mask = (1u << bits) - 1;
        // mn + i x (mx - mn) / levels for the row's four columns side by side.
        const Int4 indices{int32_t(window & mask), int32_t((window >> bits) & mask),
                           int32_t((window >> (2 * bits)) & mask), int32_t((window >> (3 * bits)) & mask)};
        // With 2 bits the mask is 3, so index 3 gives mn + 3 (mx - mn) / 3, which is mx.
        const Float4 values =
            splat(mn) + __builtin_convertvector(indices, Float4) * splat(mx - mn) / splat(float(mask));
        storeLanes(luma[row], values);
        // Adding the row's 4 x bits moves the shift to where the next row begins.
        shift += 4 * bits;
    }
}

void DecodeChromaBlock(uint32_t endpointWord, uint32_t indexWord, Chroma (&samples)[4][4])
{
    const ChromaEndpoints e = chromaEndpoints(endpointWord);
    const Chroma a{byteTimesInv255(e.au), byteTimesInv255(e.av)};
    const Chroma b{byteTimesInv255(e.bu), byteTimesInv255(e.bv)};
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column) {
            const float weight = float(chromaSampleIndex(indexWord, row, column)) * kOneThird;
            samples[row][column] = {a.u + weight * (b.u - a.u), a.v + weight * (b.v - a.v)};
        }
}

void extendChromaGrid(const Chroma (&samples)[4][4], Chroma (&grid)[5][5])
{
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 5; ++column)
            grid[row][column] = samples[row][std::min(column, 3u)];
    for (uint32_t column = 0; column < 5; ++column)
        grid[4][column] = {2.0f * grid[3][column].u - grid[2][column].u,
                           2.0f * grid[3][column].v - grid[2][column].v};
}

void ReadInterpolateChroma2(const Chroma (&grid)[5][5], uint32_t px, uint32_t py, uint32_t level,
                            Chroma (&pixels)[2][2])
{
    constexpr float kSteps[kChromaLeafLevels] = {1.0f, 0.5f, 0.25f};
    // Clamping the level keeps the kSteps index and the shifts below in range.
    level = std::min(level, kChromaLeafLevels - 1);
    const float step = kSteps[level];
    const uint32_t fraction = (1u << level) - 1;
    // Positions wrap inside the leaf, so that no sample index leaves the 5x5 grid.
    px &= (4u << level) - 1;
    py &= (4u << level) - 1;

    // Level 1, px 5: sx = 2 and fraction bit 1, so ax = 0.5 and bx = 1.0. The right pixel then
    // lands on sample 3. At level 2, sx is at most 3, so sx + 1 stays inside the 5x5 grid.
    const uint32_t sx = px >> level;
    const uint32_t sy = py >> level;
    const float ax = float(px & fraction) * step;
    const float bx = float((px & fraction) + 1) * step;
    const float ay = float(py & fraction) * step;
    const float by = float((py & fraction) + 1) * step;
    const Chroma c00 = grid[sy][sx];
    const Chroma c10 = grid[sy][sx + 1];
    const Chroma c01 = grid[sy + 1][sx];
    const Chroma c11 = grid[sy + 1][sx + 1];
    // Each pixel lerps along both sample rows first, then lerps between those two results by the
    // vertical weight.
    pixels[0][0] = lerp(lerp(c00, c10, ax), lerp(c01, c11, ax), ay);
    pixels[0][1] = lerp(lerp(c00, c10, bx), lerp(c01, c11, bx), ay);
    pixels[1][0] = lerp(lerp(c00, c10, ax), lerp(c01, c11, ax), by);
    pixels[1][1] = lerp(lerp(c00, c10, bx), lerp(c01, c11, bx), by);
}

float roundTo8Bits(float c) { return std::floor(c * 255.0f + 0.5f) * kInv255; }

float decodeAlphaPixel(uint64_t payload, uint32_t pixel)
{
    const float mn = float(alphaPayloadMin(payload)) / 255.0f;
    const float mx = float(alphaPayloadMax(payload)) / 255.0f;
    // Index i adds i sevenths of the span, so index 7 reaches max up to float rounding.
    return mn + float(alphaPayloadIndex(payload, pixel)) * ((mx - mn) * kInv7);
}

} // namespace tessaro::kernels::decode
