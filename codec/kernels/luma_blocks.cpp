#include "codec/kernels/luma_blocks.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/clamped_picture.h"
#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/kernels/lane_functions.h"
#include "codec/kernels/picture_planes.h"

#include <algorithm>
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

    // Each row takes the fewest bits whose error stays below the threshold, four at the most.
    uint32_t bitsPerPixel[kLumaBlockRows];
    uint32_t packed[kLumaBlockRows];
    for (uint32_t r = 0; r < kLumaBlockRows; ++r) {
        uint32_t b = 1;
        for (; b < kMaxBitsPerPixel; ++b) {
            const LumaRowCode row = EvalEncodeLumaRow(luma[r], lo, hi, b);
            packed[r] = row.packed;
            if (row.error < errorThreshold)
                break;
        }
        if (b == kMaxBitsPerPixel) {
            uint32_t indices[4];
            quantiseRow(luma[r], lo, hi, b, indices);
            packed[r] = packRow(indices, b);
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

namespace {

// Eight blocks side by side, one per lane, coded together (lane_functions.h).
constexpr uint32_t kLumaLanes = kLumaBlockLanes;

// The blocks firstX to firstX + count - 1 (count at least 1) of block row y, whose luma rows start
// at rows[r] with the block firstX; those inside the grid are written. Lanes past count repeat the
// last block.
void encodeLumaBlockRun(const EncodeCB& cb, const float* const (&rows)[4], const metal::texture2d& controlWords,
                        const metal::texture2d& bitfields, uint32_t firstX, uint32_t y, uint32_t count)
{
    LumaLaneBlocks blocks;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t lane = 0; lane < kLumaLanes; ++lane) {
            const float* block = rows[r] + 4 * std::min(lane, count - 1);
            for (uint32_t c = 0; c < 4; ++c)
                blocks.luma[r][c][lane] = block[c];
        }
    LumaLaneCodes codes;
    laneFunctions().encodeLumaLanes(blocks, cb.ErrorThreshold, codes);
    for (uint32_t lane = 0; lane < std::min(count, kLumaLanes); ++lane) {
        uint32_t bits[kLumaBlockRows];
        uint64_t bitfield = 0;
        uint32_t shift = 0;
        for (uint32_t r = 0; r < kLumaBlockRows; ++r) {
            bits[r] = codes.bitsPerPixel[r][lane];
            bitfield |= uint64_t(codes.packed[r][lane]) << shift;
            shift += 4 * bits[r];
        }
        const metal::uint2 block{firstX + lane, y};
        controlWords.write(metal::uint4{makeLumaControlWord(codes.qmin[lane], codes.qmax[lane], bits), 0, 0, 0}, block);
        bitfields.write(metal::uint4{lowWord(bitfield), highWord(bitfield), 0, 0}, block);
    }
}

// Widest group that encodeLumaGroup takes, in blocks.
constexpr uint32_t kMaxGroupBlocksX = 64;

// A group's blocks, four at a time, from the Y of its pixels, converted one band of four pixel
// rows at a time. With planes, the group also leaves the U and V of its pixels there; the groups
// that hold the grid's last block column or row take the planes' positions past them as well, so
// that together the groups fill the planes.
void encodeLumaGroup(const EncodeCB& cb, const PictureConverter& converter, const PicturePlanes& planes,
                     const metal::texture2d& controlWords, const metal::texture2d& bitfields,
                     const metal::Threadgroup& group)
{
    const metal::uint3 threads = group.threadsPerThreadgroup;
    const uint32_t firstBlockX = group.positionInGrid.x * threads.x;
    const uint32_t firstBlockY = group.positionInGrid.y * threads.y;
    if (firstBlockX >= cb.NumBlocksX || firstBlockY >= cb.NumBlocksY)
        return;
    const uint32_t endBlockX = std::min(firstBlockX + threads.x, cb.NumBlocksX);
    const uint32_t endBlockY = std::min(firstBlockY + threads.y, cb.NumBlocksY);
    // Columns and rows to convert: the blocks', rounded up to whole tile rows; with planes, up to
    // the planes' edge after the grid's last block.
    uint32_t endX = (4 * endBlockX + kPlaneTileSide - 1) / kPlaneTileSide * kPlaneTileSide;
    uint32_t endY = 4 * endBlockY;
    if (planes.valid() && endBlockX == cb.NumBlocksX)
        endX = planes.width();
    if (planes.valid() && endBlockY == cb.NumBlocksY)
        endY = planes.height();
    const uint32_t firstX = 4 * firstBlockX;

    float luma[4][4 * kMaxGroupBlocksX + kPlaneTileSide];
    float scratchU[kPlaneTileSide], scratchV[kPlaneTileSide];
    for (uint32_t bandY = 4 * firstBlockY; bandY < endY; bandY += 4) {
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t x = firstX; x < endX; x += kPlaneTileSide) {
                const uint32_t y = bandY + r;
                float* const u = planes.valid() ? planes.at(Plane::U, x, y) : scratchU;
                float* const v = planes.valid() ? planes.at(Plane::V, x, y) : scratchV;
                converter.convert16(x, y, &luma[r][x - firstX], u, v);
            }
        const uint32_t blockY = bandY / 4;
        if (blockY >= endBlockY)
            continue;
        for (uint32_t blockX = firstBlockX; blockX < endBlockX; blockX += kLumaLanes) {
            const size_t column = 4 * size_t(blockX - firstBlockX);
            const float* const rows[4] = {&luma[0][column], &luma[1][column], &luma[2][column], &luma[3][column]};
            encodeLumaBlockRun(cb, rows, controlWords, bitfields, blockX, blockY, endBlockX - blockX);
        }
    }
}

} // namespace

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
    // Groups are converted in whole tiles: their width must be a multiple of four blocks.
    const metal::uint3 threads = group.threadsPerThreadgroup;
    if (threads.z == 1 && threads.x % 4 == 0 && threads.x <= kMaxGroupBlocksX && cb.TextureSizeX != 0 &&
        cb.TextureSizeY != 0) {
        const PicturePlanes planes(arguments.buffer(kPicturePlanesBuffer), cb);
        encodeLumaGroup(cb, PictureConverter(input, cb.TextureSizeX, cb.TextureSizeY), planes, controlWords,
                        bitfields, group);
        return;
    }
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_EncodeLumaBlocks(cb, input, controlWords, bitfields, position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
