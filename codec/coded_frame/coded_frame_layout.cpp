/*
 * Builds the layout of a picture size and alpha flag, and the bounds of its coded length.
 * codedFrameLayout works out every offset in 64 bits through wideLayout and refuses a picture
 * whose largest frame with alpha would not fit a 32-bit byte count; only then does it narrow the
 * values to 32 bits. codedFrameCapacity asks for the alpha layout, so one buffer size serves
 * frames with and without alpha.
 */
#include "codec/coded_frame/coded_frame_layout.h"

#include <limits>

namespace tessaro {

namespace {

// Every size is worked out in 64 bits first, so that a picture too large for the format is
// refused instead of wrapping around.
struct WideLayout {
    uint64_t numBlocksX, numBlocksY, numChromaBlocks;
    uint64_t chromaOffsetDataOffset, lumaControlDataOffset, alphaControlWordOffset;
    uint64_t chromaDataOffsetWithAlpha;
};

// Areas are stacked in order. Example 1920 x 1080: 480 x 270 luma blocks and 120 x 68 = 8160
// chroma blocks (1080/16 rounds up). Chroma offsets start at 10 + 270 = 280, luma control words at
// 8440, alpha control words at 8440 + 16 x 8160 = 139000, and chroma data with alpha at 155320.
WideLayout wideLayout(uint32_t width, uint32_t height)
{
    WideLayout w{};
    w.numBlocksX = ceilDiv(width, kLumaBlockSide);
    w.numBlocksY = ceilDiv(height, kLumaBlockSide);
    w.numChromaBlocks = uint64_t(ceilDiv(width, kChromaBlockSide)) * ceilDiv(height, kChromaBlockSide);
    w.chromaOffsetDataOffset = kLumaRowDataOffset + w.numBlocksY;
    w.lumaControlDataOffset = w.chromaOffsetDataOffset + w.numChromaBlocks;
    w.alphaControlWordOffset = w.lumaControlDataOffset + kLumaControlWordsPerChromaBlock * w.numChromaBlocks;
    w.chromaDataOffsetWithAlpha = w.alphaControlWordOffset + kAlphaControlWordsPerChromaBlock * w.numChromaBlocks;
    return w;
}

// 4 x (ChromaDataOffset + 65 N + 2 L): every block at its largest.
uint64_t maxBytesWithAlpha(const WideLayout& w)
{
    const uint64_t lumaBlocks = w.numBlocksX * w.numBlocksY;
    return 4 * (w.chromaDataOffsetWithAlpha +
                (kMaxChromaRecordWords + kMaxAlphaPayloadWordsPerBlock) * w.numChromaBlocks +
                (kMaxLumaBlockBits / 32) * lumaBlocks);
}

} // namespace

// Smallest frame: one-leaf chroma records and every luma block at 16 bits. Each block row is
// padded to whole words, so rows are counted separately; for example, 3 blocks take 48 bits,
// padded to 2 words.
uint32_t CodedFrameLayout::minCodedBytes() const
{
    const uint32_t rowWords = ceilDiv(kMinLumaBlockBits * numBlocksX, 32);
    return 4 * (chromaDataOffset + kMinChromaRecordWords * numChromaBlocks) + 4 * numBlocksY * rowWords;
}

// No padding is added here, since 64-bit blocks already fill whole words; alpha payloads count
// only with alpha.
uint32_t CodedFrameLayout::maxCodedBytes() const
{
    const uint32_t payloadWords = kMaxChromaRecordWords + (hasAlpha ? kMaxAlphaPayloadWordsPerBlock : 0);
    return 4 * (chromaDataOffset + payloadWords * numChromaBlocks + (kMaxLumaBlockBits / 32) * numLumaBlocks());
}

std::optional<CodedFrameLayout> codedFrameLayout(uint32_t width, uint32_t height, bool hasAlpha)
{
    if (width == 0 || height == 0)
        return std::nullopt;
    // Over a byte per pixel whatever the picture: beyond 2^32 pixels no frame fits (and the 64-bit
    // sums below cannot wrap).
    if (uint64_t(width) * height > (uint64_t(1) << 32))
        return std::nullopt;
    const WideLayout w = wideLayout(width, height);
    // The bound always uses the alpha layout, so a size is accepted or refused alike with and
    // without alpha.
    if (maxBytesWithAlpha(w) > std::numeric_limits<uint32_t>::max())
        return std::nullopt;

    CodedFrameLayout layout;
    layout.width = width;
    layout.height = height;
    layout.hasAlpha = hasAlpha;
    layout.numBlocksX = uint32_t(w.numBlocksX);
    layout.numBlocksY = uint32_t(w.numBlocksY);
    layout.numChromaBlocksX = ceilDiv(width, kChromaBlockSide);
    layout.numChromaBlocksY = ceilDiv(height, kChromaBlockSide);
    layout.numChromaBlocks = uint32_t(w.numChromaBlocks);
    layout.chromaOffsetDataOffset = uint32_t(w.chromaOffsetDataOffset);
    layout.lumaControlDataOffset = uint32_t(w.lumaControlDataOffset);
    layout.alphaControlWordOffset = uint32_t(w.alphaControlWordOffset);
    // Without alpha, chroma data starts where the alpha control words would. A reader tells the
    // two cases apart by header word 5 equalling word 4.
    layout.chromaDataOffset = uint32_t(hasAlpha ? w.chromaDataOffsetWithAlpha : w.alphaControlWordOffset);
    return layout;
}

std::optional<uint32_t> codedFrameCapacity(uint32_t width, uint32_t height)
{
    const auto layout = codedFrameLayout(width, height, true);
    if (!layout)
        return std::nullopt;
    return layout->maxCodedBytes();
}

} // namespace tessaro
