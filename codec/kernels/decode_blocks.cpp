#include "codec/kernels/decode_blocks.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/decode_frame_words.h"
#include "codec/kernels/decode_pixels.h"
#include "codec/kernels/kernel_bindings.h"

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

template <auto Invocation>
void decodeGroup(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::decodeLumaChromaBlocks;
    const DecodeCB& cb = arguments.constant<DecodeCB>(kDecodeParams);
    const DeviceWords frame = codedFrameWords(arguments.buffer(kInputByteStream));
    const metal::texture2d& bitfields = arguments.texture(kBitfieldTexture);
    const metal::texture2d& output = arguments.texture(kOutputTexture);
    metal::forEachThread(group, [&](metal::uint2 position) { Invocation(cb, frame, bitfields, output, position); });
}

} // namespace

void CS_DecodeLumaChromaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    decodeGroup<&decode::CS_DecodeLumaChromaBlocks>(arguments, group);
}

void CS_DecodeLumaChromaAlphaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    decodeGroup<&decode::CS_DecodeLumaChromaAlphaBlocks>(arguments, group);
}

} // namespace tessaro::kernels::entry
