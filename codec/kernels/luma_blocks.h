#pragma once

// Luma block coding: each 4x4 luma block becomes a control word (12-bit min and max, bits per
// pixel of each pixel row) and a bitfield of up to 64 bits of interpolation indices.

#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels {

// Reconstructed luma of a row's four indices at b bits per pixel:
// float(i) x (hi - lo) x (1 / (2^b - 1)) + lo, multiplied left to right.
void DecodeLumaRow(const uint32_t (&indices)[4], float lo, float hi, uint32_t bitsPerPixel, float (&values)[4]);

struct LumaRowCode {
    uint32_t packed = 0;  // column 0 in the lowest bits, b bits each
    float error = 0.0f;   // sum of |reconstruction - value| over the four columns, left to right
};

// One pixel row at b bits per pixel against the block's dequantised range [lo, hi]. A block whose
// range is empty (lo equal to hi) gets index 0 everywhere.
LumaRowCode EvalEncodeLumaRow(const float (&values)[4], float lo, float hi, uint32_t bitsPerPixel);

struct LumaBlockCode {
    uint32_t controlWord = 0;
    uint64_t bitfield = 0;  // row 0 in the lowest bits; bits past the block's bit count are 0
};

// A block of luma values [row][column]; each row takes the fewest bits (1 to 3) whose error is
// strictly below the threshold, else 4.
LumaBlockCode EncodeLumaBlock(const float (&luma)[4][4], float errorThreshold);

// One invocation per luma block (x, y) < (NumBlocksX, NumBlocksY): writes its control word to
// controlWords (R32Uint) and its bitfield to bitfields (RG32Uint, low word first).
void CS_EncodeLumaBlocks(const EncodeCB& cb, const metal::texture2d& input, const metal::texture2d& controlWords,
                         const metal::texture2d& bitfields, metal::uint2 block);

namespace entry {
void CS_EncodeLumaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
}

} // namespace tessaro::kernels
