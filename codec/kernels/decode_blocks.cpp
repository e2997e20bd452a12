#include "codec/kernels/decode_blocks.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/decode_frame_words.h"
#include "codec/kernels/decode_pixels.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/kernels/lane_vectors.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tessaro::kernels::decode {

namespace {

constexpr uint32_t kThreadsPerChromaBlockSide = 8;

// Alpha of the invocation's four pixels [dy][dx]; the first lies at (ox, oy) of its sub-block.
void decodeAlpha(const DecodeCB& cb, DeviceWords frame, uint64_t block, uint32_t tx, uint32_t ty, uint32_t ox,
                 uint32_t oy, float (&alpha)[2][2])
{
    const uint64_t controlPair = uint64_t(cb.AlphaControlWordOffset) + 2 * block;
    const uint32_t modes = frame.load(controlPair);
    const uint32_t start = frame.load(controlPair + 1);
    const uint32_t subBlock = 4 * ((2 * ty) / 4) + (2 * tx) / 4;
    const uint32_t mode = alphaSubBlockMode(modes, subBlock);

    if (mode != kAlphaCoded) {
        const float value = mode == kAlphaTransparent ? 0.0f : 1.0f;
        alpha[0][0] = alpha[0][1] = alpha[1][0] = alpha[1][1] = value;
        return;
    }
    const uint64_t payloadWord = uint64_t(cb.ChromaDataOffset) + frame.load(kHeaderChromaDataWords) + start +
                                 alphaPayloadWordOfSubBlock(modes, subBlock);
    const uint64_t payload = joinWords(frame.load(payloadWord), frame.load(payloadWord + 1));
    for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 2; ++dx)
            alpha[dy][dx] = decodeAlphaPixel(payload, 4 * (oy + dy) + ox + dx);
}

void decodeQuad(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                const metal::texture2d& output, metal::uint2 position, bool withAlpha)
{
    const uint64_t x0 = 2 * uint64_t(position.x);
    const uint64_t y0 = 2 * uint64_t(position.y);
    if (x0 >= output.get_width() || y0 >= output.get_height())
        return;
    const uint32_t tx = position.x % kThreadsPerChromaBlockSide;
    const uint32_t ty = position.y % kThreadsPerChromaBlockSide;
    const uint64_t block = uint64_t(position.y / kThreadsPerChromaBlockSide) * cb.NumChromaBlocksX +
                           position.x / kThreadsPerChromaBlockSide;

    // Chroma.
    const ChromaLeafPosition leaf = locateChromaLeaf(cb, frame, block, tx, ty);
    Chroma samples[4][4];
    DecodeChromaBlock(frame.load(leaf.leafWord), frame.load(leaf.leafWord + 1), samples);
    Chroma grid[5][5];
    extendChromaGrid(samples, grid);
    Chroma chroma[2][2];
    ReadInterpolateChroma2(grid, leaf.px, leaf.py, leaf.level, chroma);

    // Luma of the luma block (gx div 2, gy div 2); the invocation's pixels start at (ox, oy) in it.
    const uint32_t lumaX = position.x / 2;
    const uint32_t lumaY = position.y / 2;
    const uint32_t controlWord =
        frame.load(uint64_t(cb.LumaControlDataOffset) + uint64_t(cb.NumBlocksX) * lumaY + lumaX);
    const metal::uint4 bitfield = bitfields.read_uint(metal::uint2{lumaX, lumaY});
    float luma[4][4];
    DecodeLumaBlock(controlWord, bitfield.x, bitfield.y, luma);
    const uint32_t ox = uint32_t(x0 % 4);
    const uint32_t oy = uint32_t(y0 % 4);

    float alpha[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    if (withAlpha)
        decodeAlpha(cb, frame, block, tx, ty, ox, oy, alpha);

    for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 2; ++dx) {
            const uint64_t x = x0 + dx;
            const uint64_t y = y0 + dy;
            if (x >= output.get_width() || y >= output.get_height())
                continue;
            const RGB rgb = YUVToRGB(luma[oy + dy][ox + dx], chroma[dy][dx].u, chroma[dy][dx].v);
            metal::float4 pixel{roundTo8Bits(rgb.r), roundTo8Bits(rgb.g), roundTo8Bits(rgb.b),
                                roundTo8Bits(alpha[dy][dx])};
            if (cb.OutputArrangement != 0)
                std::swap(pixel.x, pixel.z);
            output.write(pixel, metal::uint2{uint32_t(x), uint32_t(y)});
        }
}

// Y, U, V and A of the pixels of one chroma block, [row][column].
struct BlockPlanes {
    float y[kChromaBlockSide][kChromaBlockSide];
    float u[kChromaBlockSide][kChromaBlockSide];
    float v[kChromaBlockSide][kChromaBlockSide];
    float a[kChromaBlockSide][kChromaBlockSide];
};

// U and V of the pixels of a leaf of side 4 << level whose first pixel lies at (x0, y0) of the
// block (ReadInterpolateChroma2 for each invocation in it). Each pixel mixes two columns of the
// leaf's grid in two rows, and then the two rows: the column mixes of a pixel column are the same
// in every pixel row, so they are made once per leaf.
void interpolateLeaf(const Chroma (&grid)[5][5], uint32_t level, uint32_t x0, uint32_t y0, BlockPlanes& planes)
{
    const uint32_t side = 4u << level;
    const float step = level == 0 ? 1.0f : level == 1 ? 0.5f : 0.25f;
    const uint32_t fraction = (1u << level) - 1;
    // The sample and the weight of each pixel column (and row): an invocation's second pixel takes
    // the next weight, which in a 4x4 leaf reaches the next sample with weight 1.
    uint32_t sample[16];
    float weight[16];
    for (uint32_t i = 0; i < side; ++i) {
        const uint32_t first = i & ~1u;  // the invocation's first pixel
        sample[i] = first >> level;
        weight[i] = float((first & fraction) + (i & 1)) * step;
    }
    float mixU[5][16], mixV[5][16];
    for (uint32_t row = 0; row < 5; ++row)
        for (uint32_t i = 0; i < side; ++i) {
            const Chroma& c0 = grid[row][sample[i]];
            const Chroma& c1 = grid[row][sample[i] + 1];
            mixU[row][i] = c0.u + (c1.u - c0.u) * weight[i];
            mixV[row][i] = c0.v + (c1.v - c0.v) * weight[i];
        }
    for (uint32_t j = 0; j < side; ++j) {
        const uint32_t top = sample[j];
        const Float4 wy = splat(weight[j]);
        for (uint32_t i = 0; i < side; i += 4) {
            const Float4 u0 = loadLanes(&mixU[top][i]), u1 = loadLanes(&mixU[top + 1][i]);
            const Float4 v0 = loadLanes(&mixV[top][i]), v1 = loadLanes(&mixV[top + 1][i]);
            storeLanes(&planes.u[y0 + j][x0 + i], u0 + (u1 - u0) * wy);
            storeLanes(&planes.v[y0 + j][x0 + i], v0 + (v1 - v0) * wy);
        }
    }
}

void decodeLeaf(DeviceWords frame, uint64_t word, uint32_t level, uint32_t x0, uint32_t y0, BlockPlanes& planes)
{
    Chroma samples[4][4];
    DecodeChromaBlock(frame.load(word), frame.load(word + 1), samples);
    Chroma grid[5][5];
    extendChromaGrid(samples, grid);
    interpolateLeaf(grid, level, x0, y0, planes);
}

// Every leaf of the block's record, walked as locateChromaLeaf walks it.
void decodeChromaLeaves(const DecodeCB& cb, DeviceWords frame, uint64_t block, BlockPlanes& planes)
{
    const uint64_t record = uint64_t(cb.ChromaDataOffset) + frame.load(uint64_t(cb.ChromaOffsetDataOffset) + block);
    const uint32_t tree = frame.load(record);
    if (tree == 0) {
        decodeLeaf(frame, record + 1, 2, 0, 0, planes);
        return;
    }
    for (uint32_t q = 0; q < kChromaQuadrants; ++q) {
        const uint64_t start = record + chromaQuadrantDataWord(tree, q);
        const uint32_t qx = 8 * (q % 2), qy = 8 * (q / 2);
        if (chromaQuadrantIsLeaf(tree, q)) {
            decodeLeaf(frame, start, 1, qx, qy, planes);
            continue;
        }
        for (uint32_t s = 0; s < 4; ++s)
            decodeLeaf(frame, start + kChromaLeafWords * s, 0, qx + 4 * (s % 2), qy + 4 * (s / 2), planes);
    }
}

// Alpha of the block's sixteen sub-blocks (decodeAlpha for each invocation).
void decodeAlphaSubBlocks(const DecodeCB& cb, DeviceWords frame, uint64_t block, BlockPlanes& planes)
{
    const uint64_t controlPair = uint64_t(cb.AlphaControlWordOffset) + 2 * block;
    const uint32_t modes = frame.load(controlPair);
    const uint64_t payloads = uint64_t(cb.ChromaDataOffset) + frame.load(kHeaderChromaDataWords) +
                              frame.load(controlPair + 1);
    for (uint32_t subBlock = 0; subBlock < kAlphaSubBlocks; ++subBlock) {
        const uint32_t x0 = 4 * (subBlock % 4), y0 = 4 * (subBlock / 4);
        const uint32_t mode = alphaSubBlockMode(modes, subBlock);
        if (mode != kAlphaCoded) {
            const Float4 value = splat(mode == kAlphaTransparent ? 0.0f : 1.0f);
            for (uint32_t row = 0; row < 4; ++row)
                storeLanes(&planes.a[y0 + row][x0], value);
            continue;
        }
        const uint64_t word = payloads + alphaPayloadWordOfSubBlock(modes, subBlock);
        const uint64_t payload = joinWords(frame.load(word), frame.load(word + 1));
        const float mn = float(alphaPayloadMin(payload)) / 255.0f;
        const float mx = float(alphaPayloadMax(payload)) / 255.0f;
        const Float4 span = splat((mx - mn) * kInv7);
        for (uint32_t row = 0; row < 4; ++row) {
            Int4 indices;
            for (uint32_t column = 0; column < 4; ++column)
                indices[column] = int32_t(alphaPayloadIndex(payload, 4 * row + column));
            storeLanes(&planes.a[y0 + row][x0], splat(mn) + __builtin_convertvector(indices, Float4) * span);
        }
    }
}

// The block's pixels inside the picture, converted to R, G, B (YUVToRGB) and stored, four pixels
// of a row at a time.
void storeBlockPixels(const BlockPlanes& planes, const metal::texture2d& output, uint64_t blockX0, uint64_t blockY0,
                      bool swapRedBlue)
{
    const uint64_t columns = std::min<uint64_t>(kChromaBlockSide, output.get_width() - blockX0);
    const uint64_t rows = std::min<uint64_t>(kChromaBlockSide, output.get_height() - blockY0);
    for (uint32_t py = 0; py < rows; ++py) {
        uint8_t* texels = output.row(uint32_t(blockY0 + py)) + 8 * blockX0;
        for (uint32_t px = 0; px < columns; px += 4) {
            const Float4 y = loadLanes(&planes.y[py][px]);
            const Float4 cu = loadLanes(&planes.u[py][px]) * 0.872f - 0.436f;
            const Float4 cv = loadLanes(&planes.v[py][px]) * 1.23f - 0.615f;
            const Float4 red = y + 1.14f * cv;
            const Float4 green = y - 0.395f * cu - 0.581f * cv;
            const Float4 blue = y + 2.033f * cu;
            // Two 16-bit channels to a word: R and G, then B and A, of each pixel.
            const Int4 redGreen = storedValues(swapRedBlue ? blue : red) | storedValues(green) << 16;
            const Int4 blueAlpha =
                storedValues(swapRedBlue ? red : blue) | storedValues(loadLanes(&planes.a[py][px])) << 16;
            const Int4 pixels[2] = {__builtin_shufflevector(redGreen, blueAlpha, 0, 4, 1, 5),
                                    __builtin_shufflevector(redGreen, blueAlpha, 2, 6, 3, 7)};
            const uint32_t count = columns - px < 4 ? uint32_t(columns - px) : 4u;
            std::memcpy(texels + 8 * px, pixels, 8 * count);
        }
    }
}

// A whole chroma block per group: each of its luma blocks and chroma leaves is decoded once, and
// its pixels are converted and stored four at a time. Every pixel goes through the same arithmetic
// as in decodeQuad, so the stored picture is the same.
void decodeChromaBlockGroup(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                            const metal::texture2d& output, uint32_t cx, uint32_t cy, bool withAlpha)
{
    const uint64_t width = output.get_width();
    const uint64_t height = output.get_height();
    const uint64_t blockX0 = uint64_t(kChromaBlockSide) * cx;
    const uint64_t blockY0 = uint64_t(kChromaBlockSide) * cy;
    if (blockX0 >= width || blockY0 >= height)
        return;
    const uint64_t block = uint64_t(cy) * cb.NumChromaBlocksX + cx;

    BlockPlanes planes;
    if (blockX0 + kChromaBlockSide > width || blockY0 + kChromaBlockSide > height)
        std::memset(&planes, 0, sizeof planes);  // the conversion reads whole rows of four
    // The luma blocks with a pixel in the picture.
    for (uint32_t by = 0; by < 4; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx) {
            if (blockX0 + 4 * bx >= width || blockY0 + 4 * by >= height)
                continue;
            const uint32_t lumaX = 4 * cx + bx;
            const uint32_t lumaY = 4 * cy + by;
            const uint32_t controlWord =
                frame.load(uint64_t(cb.LumaControlDataOffset) + uint64_t(cb.NumBlocksX) * lumaY + lumaX);
            const metal::uint4 bitfield = bitfields.read_uint(metal::uint2{lumaX, lumaY});
            float luma[4][4];
            DecodeLumaBlock(controlWord, bitfield.x, bitfield.y, luma);
            for (uint32_t row = 0; row < 4; ++row)
                std::memcpy(&planes.y[4 * by + row][4 * bx], luma[row], sizeof luma[row]);
        }
    decodeChromaLeaves(cb, frame, block, planes);
    if (withAlpha) {
        decodeAlphaSubBlocks(cb, frame, block, planes);
    } else {
        for (auto& row : planes.a)
            for (float& value : row)
                value = 1.0f;
    }
    storeBlockPixels(planes, output, blockX0, blockY0, cb.OutputArrangement != 0);
}

} // namespace

ChromaLeafPosition locateChromaLeaf(const DecodeCB& cb, DeviceWords frame, uint64_t block, uint32_t tx, uint32_t ty)
{
    tx %= kThreadsPerChromaBlockSide;
    ty %= kThreadsPerChromaBlockSide;
    const uint64_t record = uint64_t(cb.ChromaDataOffset) + frame.load(uint64_t(cb.ChromaOffsetDataOffset) + block);
    const uint32_t tree = frame.load(record);
    if (tree == 0)
        return {record + 1, 2, 2 * tx, 2 * ty};

    const uint32_t quadrant = tx / 4 + 2 * (ty / 4);
    const uint64_t start = record + chromaQuadrantDataWord(tree, quadrant);
    if (chromaQuadrantIsLeaf(tree, quadrant))
        return {start, 1, (2 * tx) % 8, (2 * ty) % 8};
    const uint32_t subBlock = ((2 * tx) % 8) / 4 + 2 * (((2 * ty) % 8) / 4);
    return {start + kChromaLeafWords * subBlock, 0, (2 * tx) % 4, (2 * ty) % 4};
}

void CS_DecodeLumaChromaBlocks(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                               const metal::texture2d& output, metal::uint2 position)
{
    decodeQuad(cb, frame, bitfields, output, position, false);
}

void CS_DecodeLumaChromaAlphaBlocks(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                                    const metal::texture2d& output, metal::uint2 position)
{
    decodeQuad(cb, frame, bitfields, output, position, true);
}

} // namespace tessaro::kernels::decode

namespace tessaro::kernels::entry {

namespace {

template <auto Invocation, bool WithAlpha>
void decodeGroup(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::decodeLumaChromaBlocks;
    const DecodeCB& cb = arguments.constant<DecodeCB>(kDecodeParams);
    const DeviceWords frame = codedFrameWords(arguments.buffer(kInputByteStream));
    const metal::texture2d& bitfields = arguments.texture(kBitfieldTexture);
    const metal::texture2d& output = arguments.texture(kOutputTexture);
    // The dispatch the passes record: a chroma block per group of 8 x 8 into a 16-bit texture.
    if (group.threadsPerThreadgroup.x == 8 && group.threadsPerThreadgroup.y == 8 &&
        group.threadsPerThreadgroup.z == 1 && group.positionInGrid.z == 0 &&
        output.pixelFormat() == metal::PixelFormat::RGBA16Unorm) {
        decode::decodeChromaBlockGroup(cb, frame, bitfields, output, group.positionInGrid.x, group.positionInGrid.y,
                                       WithAlpha);
        return;
    }
    metal::forEachThread(group, [&](metal::uint2 position) { Invocation(cb, frame, bitfields, output, position); });
}

} // namespace

void CS_DecodeLumaChromaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    decodeGroup<&decode::CS_DecodeLumaChromaBlocks, false>(arguments, group);
}

void CS_DecodeLumaChromaAlphaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    decodeGroup<&decode::CS_DecodeLumaChromaAlphaBlocks, true>(arguments, group);
}

} // namespace tessaro::kernels::entry
