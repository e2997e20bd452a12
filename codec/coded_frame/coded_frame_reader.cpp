/*
 * Follows a coded frame's own tables to the coded data of one pixel. open derives the layout from
 * the header's size and alpha flag. The locate methods then chain through row byte offsets,
 * control words, record offsets and alpha start words read from the frame. Every read goes through
 * word(), which returns nothing past the span's end, and positions are summed in 64 bits so a
 * damaged table cannot wrap back onto a valid word. headerConsistent is separate: the locate
 * methods do not call it.
 */
#include "codec/coded_frame/coded_frame_reader.h"

namespace tessaro {

std::optional<CodedFrameReader> CodedFrameReader::open(std::span<const uint32_t> words)
{
    // headerWord indexes without a check, so the ten header words must be present before anything
    // else is read.
    if (words.size() < kHeaderWords)
        return std::nullopt;
    const bool hasAlpha = words[kHeaderChromaDataOffset] != words[kHeaderAlphaControlWordOffset];
    const auto layout = codedFrameLayout(words[kHeaderWidth], words[kHeaderHeight], hasAlpha);
    if (!layout)
        return std::nullopt;
    return CodedFrameReader(words, *layout);
}

bool CodedFrameReader::headerConsistent() const
{
    // Summed in 64 bits, so large header words cannot wrap into a matching 32-bit coded size.
    const uint64_t areas = uint64_t(headerWord(kHeaderChromaDataOffset)) + headerWord(kHeaderChromaDataWords) +
                           headerWord(kHeaderAlphaDataWords);
    return headerWord(kHeaderChromaOffsetDataOffset) == layout_.chromaOffsetDataOffset &&
           headerWord(kHeaderLumaControlDataOffset) == layout_.lumaControlDataOffset &&
           headerWord(kHeaderAlphaControlWordOffset) == layout_.alphaControlWordOffset &&
           headerWord(kHeaderChromaDataOffset) == layout_.chromaDataOffset &&
           headerWord(kHeaderLumaBitDataBytes) % 4 == 0 &&
           headerWord(kHeaderCodedBytes) == 4 * areas + headerWord(kHeaderLumaBitDataBytes);
}

uint64_t CodedFrameReader::alphaDataWord() const
{
    // Alpha data follows chroma data, and luma bit data follows alpha data. Both come from header
    // counts, so a wrong count shifts every later read.
    return uint64_t(layout_.chromaDataOffset) + headerWord(kHeaderChromaDataWords);
}

uint64_t CodedFrameReader::lumaBitDataWord() const
{
    return alphaDataWord() + headerWord(kHeaderAlphaDataWords);
}

std::optional<uint32_t> CodedFrameReader::word(uint64_t index) const
{
    if (index >= words_.size())
        return std::nullopt;
    return words_[index];
}

std::optional<uint32_t> CodedFrameReader::lumaBits(uint64_t bit, uint32_t count) const
{
    // A count of 0 gives 0 without reading anything; a count over 32 gives nothing.
    if (count == 0 || count > 32)
        return count == 0 ? std::optional<uint32_t>(0) : std::nullopt;
    const uint64_t first = lumaBitDataWord() + bit / 32;
    const uint32_t shift = uint32_t(bit % 32);
    const auto low = word(first);
    if (!low)
        return std::nullopt;
    uint64_t bits = *low >> shift;
    // A field crossing a word edge takes its top bits from the next word. For example, bit 62 with
    // count 4 has shift 30, taking bits 30-31 of word 1 and bits 0-1 of word 2.
    if (shift + count > 32) {
        const auto high = word(first + 1);
        if (!high)
            return std::nullopt;
        bits |= uint64_t(*high) << (32 - shift);
    }
    const uint64_t mask = (uint64_t(1) << count) - 1;
    return uint32_t(bits & mask);
}

std::optional<LumaPixelRef> CodedFrameReader::locateLuma(uint32_t x, uint32_t y) const
{
    if (!contains(x, y))
        return std::nullopt;
    const uint32_t blockX = x / kLumaBlockSide;
    const uint32_t blockY = y / kLumaBlockSide;
    // Control words are read as numBlocksX per block row, from the area's start.
    const uint64_t rowControl = uint64_t(layout_.lumaControlDataOffset) + uint64_t(layout_.numBlocksX) * blockY;

    const auto rowByte = word(kLumaRowDataOffset + blockY);
    if (!rowByte)
        return std::nullopt;
    LumaPixelRef ref;
    // The row table gives a byte offset into the luma bit data. Each block to the left then adds
    // its unpadded bitfield length, so the cost grows with blockX.
    ref.blockBit = 8 * uint64_t(*rowByte);
    for (uint32_t left = 0; left < blockX; ++left) {
        const auto controlWord = word(rowControl + left);
        if (!controlWord)
            return std::nullopt;
        ref.blockBit += GetNumBitsFromControlWord(*controlWord);
    }
    const auto controlWord = word(rowControl + blockX);
    if (!controlWord)
        return std::nullopt;
    ref.controlWord = *controlWord;

    const uint32_t row = y % kLumaBlockSide;
    ref.bitsPerPixel = lumaRowBitsPerPixel(ref.controlWord, row);
    // Example: row fields 1, 2, 0, 3 give 2, 3, 1 and 4 bits per pixel. For pixel x = 6, y = 2,
    // row 2 starts at 4x2 + 4x3 = 20 bits, and column 2 adds 2 x 1, so a 1-bit index sits at
    // blockBit + 22.
    ref.pixelBit = ref.blockBit + lumaRowBitOffset(ref.controlWord, row) + (x % kLumaBlockSide) * ref.bitsPerPixel;
    const auto index = lumaBits(ref.pixelBit, ref.bitsPerPixel);
    if (!index)
        return std::nullopt;
    ref.index = *index;
    return ref;
}

std::optional<ChromaLeafRef> CodedFrameReader::locateChromaLeaf(uint32_t x, uint32_t y) const
{
    if (!contains(x, y))
        return std::nullopt;
    const uint32_t block = layout_.chromaBlockIndex(x / kChromaBlockSide, y / kChromaBlockSide);
    const auto recordOffset = word(uint64_t(layout_.chromaOffsetDataOffset) + block);
    if (!recordOffset)
        return std::nullopt;

    ChromaLeafRef ref;
    const uint64_t recordWord = uint64_t(layout_.chromaDataOffset) + *recordOffset;
    const auto treeWord = word(recordWord);
    if (!treeWord)
        return std::nullopt;
    ref.recordWord = uint32_t(recordWord);
    ref.treeWord = *treeWord;

    uint64_t leafWord = recordWord + 1;
    ref.side = kChromaBlockSide;
    // A tree word of 0 means one 16x16 leaf just after it. Otherwise the quadrant's data start is
    // counted from the quadrant bits, and a split quadrant holds four two-word leaves in sub-block
    // order. For example, quadrant 3 after leaves 0 and 1 and a split quadrant 2 starts at 1 + 2 +
    // 2 + 8 = 13.
    if (ref.treeWord != 0) {
        const uint32_t quadrant = 2 * ((y % 16) / 8) + (x % 16) / 8;
        leafWord = recordWord + chromaQuadrantDataWord(ref.treeWord, quadrant);
        ref.side = 8;
        if (!chromaQuadrantIsLeaf(ref.treeWord, quadrant)) {
            const uint32_t subBlock = 2 * ((y % 8) / 4) + (x % 8) / 4;
            leafWord += kChromaLeafWords * subBlock;
            ref.side = 4;
        }
    }
    const auto endpointWord = word(leafWord);
    const auto indexWord = word(leafWord + 1);
    if (!endpointWord || !indexWord)
        return std::nullopt;
    ref.leafWord = uint32_t(leafWord);
    ref.originX = x - x % ref.side;
    ref.originY = y - y % ref.side;
    ref.endpointWord = *endpointWord;
    ref.indexWord = *indexWord;
    return ref;
}

std::optional<AlphaPixelRef> CodedFrameReader::locateAlpha(uint32_t x, uint32_t y) const
{
    if (!contains(x, y) || !layout_.hasAlpha)
        return std::nullopt;
    const uint32_t block = layout_.chromaBlockIndex(x / kChromaBlockSide, y / kChromaBlockSide);
    const uint64_t controlPair = uint64_t(layout_.alphaControlWordOffset) + 2 * uint64_t(block);
    const auto modeWord = word(controlPair);
    const auto startWord = word(controlPair + 1);
    if (!modeWord || !startWord)
        return std::nullopt;

    AlphaPixelRef ref;
    ref.modeWord = *modeWord;
    ref.startWord = *startWord;
    // Example: pixel (21, 37) falls in sub-block k = 4 x 1 + 1 = 5, at pixel j = 4 x 1 + 1 = 5.
    ref.subBlock = 4 * ((y % 16) / 4) + (x % 16) / 4;
    ref.mode = alphaSubBlockMode(ref.modeWord, ref.subBlock);
    ref.pixel = 4 * (y % 4) + x % 4;
    // Any mode other than coded has no payload, so payloadWord, payload and index stay 0.
    if (ref.mode != kAlphaCoded)
        return ref;

    // The payload lies two words past the block's start for each coded sub-block with a smaller k.
    // For example, with coded k = 1 and 4, asking for k = 7 gives 4 words.
    const uint64_t payloadWord =
        alphaDataWord() + ref.startWord + alphaPayloadWordOfSubBlock(ref.modeWord, ref.subBlock);
    const auto low = word(payloadWord);
    const auto high = word(payloadWord + 1);
    if (!low || !high)
        return std::nullopt;
    ref.payloadWord = uint32_t(payloadWord);
    ref.payload = joinWords(*low, *high);
    ref.index = alphaPayloadIndex(ref.payload, ref.pixel);
    return ref;
}

} // namespace tessaro
