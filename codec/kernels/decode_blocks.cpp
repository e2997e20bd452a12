#include "codec/kernels/decode_blocks.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/decode_frame_words.h"
#include "codec/kernels/decode_pixels.h"
#include "codec/kernels/kernel_bindings.h"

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

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

Float4 loadFloat4(const float* at)
{
    Float4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// storedChannel's step index of four channel values at once.
Int4 storedStepIndices(Float4 c)
{
    Float4 x = c * 255.0f + 0.5f;
    x = x >= -1.0f ? x : Float4{} - 1.0f;
    x = x > 256.0f ? Float4{} + 256.0f : x;
    Int4 step = __builtin_convertvector(x, Int4);
    step += __builtin_convertvector(step, Float4) > x;  // -1 where truncation went up
    return step + 1;
}

// The block's pixels inside the picture, converted to R, G, B (YUVToRGB) and stored
// (storedChannel), four pixels of a row at a time.
void storeBlockPixels(const float (&planes)[4][kChromaBlockSide][kChromaBlockSide], const metal::texture2d& output,
                      uint64_t blockX0, uint64_t blockY0, bool swapRedBlue)
{
    const uint64_t columns = std::min<uint64_t>(kChromaBlockSide, output.get_width() - blockX0);
    const uint64_t rows = std::min<uint64_t>(kChromaBlockSide, output.get_height() - blockY0);
    const uint16_t* steps = detail::kStoredSteps.value;
    for (uint32_t py = 0; py < rows; ++py) {
        uint16_t* texels = reinterpret_cast<uint16_t*>(output.row(uint32_t(blockY0 + py))) + 4 * blockX0;
        for (uint32_t px = 0; px < columns; px += 4) {
            const Float4 y = loadFloat4(&planes[0][py][px]);
            const Float4 cu = loadFloat4(&planes[1][py][px]) * 0.872f - 0.436f;
            const Float4 cv = loadFloat4(&planes[2][py][px]) * 1.23f - 0.615f;
            const Float4 red = y + 1.14f * cv;
            const Float4 green = y - 0.395f * cu - 0.581f * cv;
            const Float4 blue = y + 2.033f * cu;
            const Int4 channels[4] = {storedStepIndices(swapRedBlue ? blue : red), storedStepIndices(green),
                                      storedStepIndices(swapRedBlue ? red : blue),
                                      storedStepIndices(loadFloat4(&planes[3][py][px]))};
            const uint32_t count = columns - px < 4 ? uint32_t(columns - px) : 4u;
            for (uint32_t i = 0; i < count; ++i)
                for (uint32_t channel = 0; channel < 4; ++channel)
                    texels[4 * (px + i) + channel] = steps[channels[channel][i]];
        }
    }
}

// A whole chroma block per group: each of its luma blocks and chroma leaves is decoded once and
// shared by the invocations that read it, and the stored values come from storedChannel. Every
// pixel goes through the same arithmetic as in decodeQuad, so the stored picture is the same.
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

    // The luma blocks with a pixel in the picture.
    float luma[4][4][4][4];  // [block row][block column][pixel row][pixel column]
    for (uint32_t by = 0; by < 4; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx) {
            if (blockX0 + 4 * bx >= width || blockY0 + 4 * by >= height)
                continue;
            const uint32_t lumaX = 4 * cx + bx;
            const uint32_t lumaY = 4 * cy + by;
            const uint32_t controlWord =
                frame.load(uint64_t(cb.LumaControlDataOffset) + uint64_t(cb.NumBlocksX) * lumaY + lumaX);
            const metal::uint4 bitfield = bitfields.read_uint(metal::uint2{lumaX, lumaY});
            DecodeLumaBlock(controlWord, bitfield.x, bitfield.y, luma[by][bx]);
        }

    // Chroma leaves, decoded when first needed: at most sixteen per block.
    struct DecodedLeaf {
        uint64_t word;
        Chroma grid[5][5];
    };
    DecodedLeaf leaves[16];
    uint32_t leafCount = 0;
    const auto leafGrid = [&](uint64_t word) -> const Chroma(&)[5][5] {
        for (uint32_t i = 0; i < leafCount; ++i)
            if (leaves[i].word == word)
                return leaves[i].grid;
        DecodedLeaf& leaf = leaves[leafCount < 16 ? leafCount++ : 15];
        leaf.word = word;
        Chroma samples[4][4];
        DecodeChromaBlock(frame.load(word), frame.load(word + 1), samples);
        extendChromaGrid(samples, leaf.grid);
        return leaf.grid;
    };

    // Y, U, V and A of every pixel of the block, as the invocations compute them.
    float planes[4][kChromaBlockSide][kChromaBlockSide];
    if (blockX0 + kChromaBlockSide > width || blockY0 + kChromaBlockSide > height)
        std::memset(planes, 0, sizeof planes);  // the conversion reads whole rows of four
    for (uint32_t ty = 0; ty < kThreadsPerChromaBlockSide; ++ty) {
        if (blockY0 + 2 * ty >= height)
            break;
        for (uint32_t tx = 0; tx < kThreadsPerChromaBlockSide; ++tx) {
            if (blockX0 + 2 * tx >= width)
                break;
            const ChromaLeafPosition leaf = locateChromaLeaf(cb, frame, block, tx, ty);
            Chroma chroma[2][2];
            ReadInterpolateChroma2(leafGrid(leaf.leafWord), leaf.px, leaf.py, leaf.level, chroma);
            const float(&lumaBlock)[4][4] = luma[ty / 2][tx / 2];
            const uint32_t ox = 2 * (tx % 2);
            const uint32_t oy = 2 * (ty % 2);
            float alpha[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
            if (withAlpha)
                decodeAlpha(cb, frame, block, tx, ty, ox, oy, alpha);
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint32_t px = 2 * tx + dx;
                    const uint32_t py = 2 * ty + dy;
                    planes[0][py][px] = lumaBlock[oy + dy][ox + dx];
                    planes[1][py][px] = chroma[dy][dx].u;
                    planes[2][py][px] = chroma[dy][dx].v;
                    planes[3][py][px] = alpha[dy][dx];
                }
        }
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
