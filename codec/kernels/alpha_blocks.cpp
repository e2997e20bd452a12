/*
 * Codes alpha in two passes over the grid of 16x16 chroma blocks. The encode pass codes each
 * block's sixteen 4x4 sub-blocks. It writes a 2-bit mode per sub-block into the first word of the
 * block's control pair in the output, and the payloads of coded sub-blocks into the block's fixed
 * staging slot in the alpha data buffer. A frame whose alpha is not kept gets an all-opaque mode
 * word instead. The write pass then moves each slot's payloads behind the chroma data, so it needs
 * the mode words, the chroma data size in word 0 of the count buffer and each block's start word
 * already in place.
 */
#include "codec/kernels/alpha_blocks.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/clamped_picture.h"
#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/kernel_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::kernels {

AlphaSubBlockCode EncodeAlphaBlock(const float (&alpha)[16])
{
    float smallest = alpha[0];
    float largest = alpha[0];
    // Alpha values are never NaN, so comparisons pick what fmin and fmax would.
    for (float value : alpha) {
        smallest = value < smallest ? value : smallest;
        largest = value > largest ? value : largest;
    }

    AlphaSubBlockCode code;
    // A sub-block whose largest value is at most kInv255 is stored as fully transparent, with no
    // payload, so any faint alpha in it is dropped.
    if (!(largest > kInv255)) {
        code.mode = kAlphaTransparent;
        return code;
    }
    // Likewise a smallest value of at least k254Over255 makes the sub-block fully opaque; the
    // transparent test comes first.
    if (!(smallest < k254Over255)) {
        code.mode = kAlphaOpaque;
        return code;
    }

    // Indices are measured against the unquantised min and max.
    uint32_t indices[kAlphaSubBlocks];
    for (uint32_t j = 0; j < kAlphaSubBlocks; ++j) {
        // Each value's place between min and max, 0 to 1, becomes a 3-bit index 0 to 7 by rounding
        // t x 7: for min 0.2 and max 0.6, the value 0.4 gives t = 0.5 and index trunc(3.5 + 0.5) =
        // 4. Equal min and max would divide by zero, hence t = 0.
        const float t = largest == smallest ? 0.0f : clamp01((alpha[j] - smallest) / (largest - smallest));
        indices[j] = truncateToUnsigned(t * 7.0f + 0.5f);
    }
    code.mode = kAlphaCoded;
    // Endpoints round to the nearest of 256 levels: 0.2 x 255 + 0.5 = 51.5 gives 51, and 0.6 gives
    // 153.
    code.payload = makeAlphaPayload(truncateToUnsigned(smallest * 255.0f + 0.5f),
                                    truncateToUnsigned(largest * 255.0f + 0.5f), indices);
    return code;
}

namespace {

// A sub-block's code from its pixels at (x0, y0). Sub-blocks inside an 8-bit or 16-bit picture are
// first told transparent or opaque from the smallest and largest stored alpha: the read is
// monotonic, so their reads are the smallest and largest alpha that EncodeAlphaBlock would find.
AlphaSubBlockCode encodeSubBlock(const EncodeCB& cb, const metal::texture2d& input, const ClampedPicture& picture,
                                 uint32_t x0, uint32_t y0)
{
    // The fast scan needs the whole sub-block inside the coded picture and the coded size inside
    // the texture, so that no read is clamped or runs past a row; edge sub-blocks and other pixel
    // formats take the general path.
    const bool inside = x0 + 4 <= cb.TextureSizeX && y0 + 4 <= cb.TextureSizeY &&
                        cb.TextureSizeX <= input.get_width() && cb.TextureSizeY <= input.get_height();
    float smallest = 1.0f, largest = 0.0f;
    bool bounded = false;
    if (inside && input.pixelFormat() == metal::PixelFormat::RGBA8Unorm) {
        // Alpha is byte 3 of each 4-byte texel; only the two extremes are converted to float.
        uint32_t low = 255, high = 0;
        for (uint32_t r = 0; r < 4; ++r) {
            const uint8_t* texels = input.row(y0 + r) + 4 * size_t(x0);
            for (uint32_t c = 0; c < 4; ++c) {
                low = std::min<uint32_t>(low, texels[4 * c + 3]);
                high = std::max<uint32_t>(high, texels[4 * c + 3]);
            }
        }
        smallest = metal::texture2d::unorm8(uint8_t(low));
        largest = metal::texture2d::unorm8(uint8_t(high));
        bounded = true;
    } else if (inside && input.pixelFormat() == metal::PixelFormat::RGBA16Unorm) {
        uint32_t low = 65535, high = 0;
        for (uint32_t r = 0; r < 4; ++r) {
            const uint8_t* texels = input.row(y0 + r) + 8 * size_t(x0);
            for (uint32_t c = 0; c < 4; ++c) {
                uint16_t value;
                // Alpha is the 16-bit value at bytes 6 and 7 of each 8-byte texel; memcpy reads it
                // without relying on the alignment of the byte pointer.
                std::memcpy(&value, texels + 8 * c + 6, 2);
                low = std::min<uint32_t>(low, value);
                high = std::max<uint32_t>(high, value);
            }
        }
        smallest = metal::texture2d::unorm16(uint16_t(low));
        largest = metal::texture2d::unorm16(uint16_t(high));
        bounded = true;
    }
    AlphaSubBlockCode code;
    // Only a bounded sub-block can be settled here. Any other, whether unbounded or with alpha in
    // between, reads all sixteen values through the clamped picture, and EncodeAlphaBlock repeats
    // the tests on them.
    if (bounded && !(largest > kInv255)) {
        code.mode = kAlphaTransparent;
        return code;
    }
    if (bounded && !(smallest < k254Over255)) {
        code.mode = kAlphaOpaque;
        return code;
    }
    float alpha[16];
    // Row-major, pixel j = 4 x row + column, the order EncodeAlphaBlock takes.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            alpha[4 * r + c] = picture.alpha(x0 + c, y0 + r);
    return EncodeAlphaBlock(alpha);
}

} // namespace

void CS_EncodeAlphaBlocks(const EncodeCB& cb, const metal::texture2d& input, DeviceWords alphaData,
                          DeviceWords output, metal::uint2 block)
{
    // Blocks outside the grid, and a zero-sized picture, write nothing, not even the mode word.
    if (block.x >= cb.NumChromaBlocksX || block.y >= cb.NumChromaBlocksY || cb.TextureSizeX == 0 ||
        cb.TextureSizeY == 0)
        return;
    // Row-major block index: with 10 blocks per row, block (2, 1) is index 12, its staging slot
    // starts at word 384 and its control pair at AlphaControlWordOffset + 24.
    const uint64_t blockIndex = uint64_t(cb.NumChromaBlocksX) * block.y + block.x;
    const uint64_t staging = kAlphaStagingWordsPerBlock * blockIndex;

    const ClampedPicture picture(input, cb.TextureSizeX, cb.TextureSizeY);
    uint32_t modes = 0;
    uint32_t payloadWords = 0;
    for (uint32_t sy = 0; sy < 4; ++sy)
        for (uint32_t sx = 0; sx < 4; ++sx) {
            const AlphaSubBlockCode code =
                encodeSubBlock(cb, input, picture, 16 * block.x + 4 * sx, 16 * block.y + 4 * sy);
            const uint32_t subBlock = 4 * sy + sx;
            // Sub-block 4 sy + sx takes bits 2 x that and 2 x that + 1, so sixteen sub-blocks fill
            // the 32-bit word.
            modes |= code.mode << (2 * subBlock);
            // Only coded sub-blocks take payload words, packed without gaps, so the write pass
            // copies a block's payloads as one run.
            if (code.mode == kAlphaCoded) {
                alphaData.store(staging + payloadWords, lowWord(code.payload));
                alphaData.store(staging + payloadWords + 1, highWord(code.payload));
                payloadWords += kAlphaPayloadWords;
            }
        }
    // Only the pair's first word is written here; the second, the start, is left to
    // CS_GenerateRowOffsets.
    output.store(uint64_t(cb.AlphaControlWordOffset) + 2 * blockIndex, modes);
}

void CS_EncodeOpaqueAlphaBlocks(const EncodeCB& cb, DeviceWords output, metal::uint2 block)
{
    // No zero-size check here: the all-opaque word depends on no pixel.
    if (block.x >= cb.NumChromaBlocksX || block.y >= cb.NumChromaBlocksY)
        return;
    const uint64_t blockIndex = uint64_t(cb.NumChromaBlocksX) * block.y + block.x;
    output.store(uint64_t(cb.AlphaControlWordOffset) + 2 * blockIndex, kAlphaAllOpaque);
}

void CS_WriteAlphaData(const EncodeCB& cb, DeviceWords chromaBlockCount, DeviceWords alphaData, DeviceWords output,
                       metal::uint2 position)
{
    // A one-dimensional dispatch: x is the block index, and any row but 0 does nothing.
    const uint64_t blockIndex = position.x;
    if (position.y != 0 || blockIndex >= uint64_t(cb.NumChromaBlocksX) * cb.NumChromaBlocksY)
        return;
    const uint64_t controlPair = uint64_t(cb.AlphaControlWordOffset) + 2 * blockIndex;
    const uint32_t modes = output.load(controlPair);
    const uint32_t start = output.load(controlPair + 1);
    // The block's payloads land behind all the chroma data, whose size is read from word 0 of the
    // count buffer, at the block's own start.
    const uint64_t destination = uint64_t(cb.ChromaDataOffset) + chromaBlockCount.load(0) + start;
    const uint64_t staging = kAlphaStagingWordsPerBlock * blockIndex;
    // The run length is derived from the mode word, that is, from which sub-blocks are coded.
    const uint32_t words = alphaPayloadWordsOfBlock(modes);
    for (uint32_t i = 0; i < words; ++i)
        output.store(destination + i, alphaData.load(staging + i));
}

namespace entry {

void CS_EncodeAlphaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::encodeAlphaBlocks;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const metal::texture2d& input = arguments.texture(kInputTexture);
    const DeviceWords alphaData(arguments.buffer(kAlphaDataBuffer));
    const DeviceWords output(arguments.buffer(kOutputBuffer));
    // A nonzero kOpaqueAlpha skips the picture entirely: every block gets the all-opaque mode word
    // and nothing is staged in the alpha data buffer.
    if (arguments.constant<uint32_t>(kOpaqueAlpha) != 0) {
        metal::forEachThread(group, [&](metal::uint2 position) {
            kernels::CS_EncodeOpaqueAlphaBlocks(cb, output, position);
        });
        return;
    }
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_EncodeAlphaBlocks(cb, input, alphaData, output, position);
    });
}

void CS_WriteAlphaData(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::writeAlphaData;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const DeviceWords chromaBlockCount(arguments.buffer(kChromaBlockCountBuffer));
    const DeviceWords alphaData(arguments.buffer(kAlphaDataBuffer));
    const DeviceWords output(arguments.buffer(kOutputBuffer));
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_WriteAlphaData(cb, chromaBlockCount, alphaData, output, position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
