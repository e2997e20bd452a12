#include "codec/kernels/luma_blocks.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/clamped_picture.h"
#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/kernel_bindings.h"

#include <cmath>

namespace tessaro::kernels {

namespace {

constexpr uint32_t kMaxBitsPerPixel = 4;

uint32_t levelsOf(uint32_t bitsPerPixel) { return (1u << bitsPerPixel) - 1; }

// Indices of a row: the unsigned integer part of t x (2^b - 1) + 0.5, t the clamped position of
// the value in [lo, hi].
void quantiseRow(const float (&values)[4], float lo, float hi, uint32_t bitsPerPixel, uint32_t (&indices)[4])
{
    const float levels = float(levelsOf(bitsPerPixel));
    for (uint32_t c = 0; c < 4; ++c) {
        const float t = hi == lo ? 0.0f : clamp01((values[c] - lo) / (hi - lo));
        indices[c] = truncateToUnsigned(t * levels + 0.5f);
    }
}

uint32_t packRow(const uint32_t (&indices)[4], uint32_t bitsPerPixel)
{
    uint32_t packed = 0;
    for (uint32_t c = 0; c < 4; ++c)
        packed |= indices[c] << (c * bitsPerPixel);
    return packed;
}

} // namespace

void DecodeLumaRow(const uint32_t (&indices)[4], float lo, float hi, uint32_t bitsPerPixel, float (&values)[4])
{
    const float step = 1.0f / float(levelsOf(bitsPerPixel));
    for (uint32_t c = 0; c < 4; ++c)
        values[c] = float(indices[c]) * (hi - lo) * step + lo;
}

LumaRowCode EvalEncodeLumaRow(const float (&values)[4], float lo, float hi, uint32_t bitsPerPixel)
{
    uint32_t indices[4];
    quantiseRow(values, lo, hi, bitsPerPixel, indices);
    float decoded[4];
    DecodeLumaRow(indices, lo, hi, bitsPerPixel, decoded);

    LumaRowCode code;
    code.packed = packRow(indices, bitsPerPixel);
    code.error = std::fabs(decoded[0] - values[0]) + std::fabs(decoded[1] - values[1]) +
                 std::fabs(decoded[2] - values[2]) + std::fabs(decoded[3] - values[3]);
    return code;
}

LumaBlockCode EncodeLumaBlock(const float (&luma)[4][4], float errorThreshold)
{
    // Luma values are never NaN, so comparisons pick what fmin and fmax would.
    float smallest = luma[0][0];
    float largest = luma[0][0];
    for (const auto& row : luma)
        for (float value : row) {
            smallest = value < smallest ? value : smallest;
            largest = value > largest ? value : largest;
        }

    const uint32_t qmin = truncateToUnsigned(smallest * 4095.0f + 0.5f);
    const uint32_t qmax = truncateToUnsigned(largest * 4095.0f + 0.5f);
    const float lo = float(qmin) * kInv4095;
    const float hi = float(qmax) * kInv4095;
    const float range = hi - lo;

    // What EvalEncodeLumaRow computes for b = 1, 2, 3 and quantiseRow for b = 4, with each value's
    // position t in [lo, hi] divided out once for all four.
    constexpr float kLevels[kMaxBitsPerPixel] = {1.0f, 3.0f, 7.0f, 15.0f};
    constexpr float kSteps[kMaxBitsPerPixel] = {1.0f / 1.0f, 1.0f / 3.0f, 1.0f / 7.0f, 1.0f / 15.0f};
    uint32_t bitsPerPixel[kLumaBlockRows];
    uint32_t packed[kLumaBlockRows];
    for (uint32_t r = 0; r < kLumaBlockRows; ++r) {
        const float (&values)[4] = luma[r];
        float t[4];
        for (uint32_t c = 0; c < 4; ++c)
            t[c] = hi == lo ? 0.0f : clamp01((values[c] - lo) / range);
        uint32_t b = 1;
        for (; b <= kMaxBitsPerPixel; ++b) {
            uint32_t indices[4];
            for (uint32_t c = 0; c < 4; ++c)
                indices[c] = truncateToUnsigned(t[c] * kLevels[b - 1] + 0.5f);
            packed[r] = packRow(indices, b);
            if (b == kMaxBitsPerPixel)
                break;
            float error = 0.0f;
            for (uint32_t c = 0; c < 4; ++c) {
                const float decoded = float(indices[c]) * range * kSteps[b - 1] + lo;
                error = c == 0 ? std::fabs(decoded - values[c]) : error + std::fabs(decoded - values[c]);
            }
            if (error < errorThreshold)
                break;
        }
        bitsPerPixel[r] = b;
    }

    LumaBlockCode code;
    code.controlWord = makeLumaControlWord(qmin, qmax, bitsPerPixel);
    uint32_t shift = 0;
    for (uint32_t r = 0; r < kLumaBlockRows; ++r) {
        code.bitfield |= uint64_t(packed[r]) << shift;
        shift += 4 * bitsPerPixel[r];
    }
    return code;
}

void CS_EncodeLumaBlocks(const EncodeCB& cb, const metal::texture2d& input, const metal::texture2d& controlWords,
                         const metal::texture2d& bitfields, metal::uint2 block)
{
    if (block.x >= cb.NumBlocksX || block.y >= cb.NumBlocksY || cb.TextureSizeX == 0 || cb.TextureSizeY == 0)
        return;
    const ClampedPicture picture(input, cb.TextureSizeX, cb.TextureSizeY);
    float luma[4][4];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            luma[r][c] = RGBToYUV(picture.pixel(4 * block.x + c, 4 * block.y + r)).y;
    const LumaBlockCode code = EncodeLumaBlock(luma, cb.ErrorThreshold);
    controlWords.write(metal::uint4{code.controlWord, 0, 0, 0}, block);
    bitfields.write(metal::uint4{lowWord(code.bitfield), highWord(code.bitfield), 0, 0}, block);
}

namespace entry {

void CS_EncodeLumaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::encodeLumaBlocks;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const metal::texture2d& input = arguments.texture(kInputTexture);
    const metal::texture2d& controlWords = arguments.texture(kControlWordTexture);
    const metal::texture2d& bitfields = arguments.texture(kBitfieldTexture);
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_EncodeLumaBlocks(cb, input, controlWords, bitfields, position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
