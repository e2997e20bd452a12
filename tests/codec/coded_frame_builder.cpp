/*
 * Assembles a coded frame word by word from a FrameSpec, so tests can feed exact bit patterns to
 * the reader and the decoder. uniformFrameSpec fills a spec whose per-block vectors match the
 * layout's counts. buildCodedFrame refuses any spec whose counts differ, then appends chroma
 * records, alpha payloads and luma rows, in that order, after a zeroed header and table area,
 * filling each table entry as its data is placed. The header is copied in last, because its sizes
 * and total byte length are known only at that point.
 */
#include "tests/codec/coded_frame_builder.h"

#include "codec/coded_frame/coded_frame_fields.h"

#include <stdexcept>

namespace codec_test {

using namespace tessaro;

uint32_t chromaEndpointWord(uint32_t au, uint32_t av, uint32_t bu, uint32_t bv)
{
    return makeChromaEndpointWord({au, av, bu, bv});
}

uint32_t flatLumaControlWord(uint32_t level)
{
    // Each row field holds one bit per pixel, so the block takes 16 bits, the smallest count
    // GetNumBitsFromControlWord gives.
    const uint32_t oneBit[kLumaBlockRows] = {1, 1, 1, 1};
    return makeLumaControlWord(level, level, oneBit);
}

FrameSpec uniformFrameSpec(uint32_t width, uint32_t height, bool hasAlpha, uint32_t lumaLevel, uint32_t u,
                           uint32_t v)
{
    const auto layout = codedFrameLayout(width, height, hasAlpha);
    if (!layout)
        throw std::runtime_error("no layout");
    FrameSpec spec;
    spec.width = width;
    spec.height = height;
    spec.hasAlpha = hasAlpha;
    spec.luma.assign(layout->numLumaBlocks(), LumaBlockSpec{flatLumaControlWord(lumaLevel), 0});
    // Each chroma record is three words: tree word 0, which gives one leaf for the whole block,
    // then its endpoint word, then an index word of 0.
    spec.chroma.assign(layout->numChromaBlocks, {0, chromaEndpointWord(u, v, u, v), 0});
    if (hasAlpha)
        spec.alpha.assign(layout->numChromaBlocks, AlphaBlockSpec{0x55555555u, {}});
    return spec;
}

std::vector<uint32_t> buildCodedFrame(const FrameSpec& spec)
{
    const auto layout = codedFrameLayout(spec.width, spec.height, spec.hasAlpha);
    if (!layout || spec.luma.size() != layout->numLumaBlocks() || spec.chroma.size() != layout->numChromaBlocks ||
        spec.alpha.size() != (spec.hasAlpha ? layout->numChromaBlocks : 0))
        throw std::runtime_error("frame spec does not match its picture size");
    const CodedFrameLayout& l = *layout;

    // The zeroed prefix covers the header, row table, chroma offsets, luma controls and alpha
    // pairs; only with alpha does chromaDataOffset lie past the alpha pairs.
    std::vector<uint32_t> words(l.chromaDataOffset, 0);
    for (uint32_t b = 0; b < l.numChromaBlocks; ++b) {
        // Offsets count from the start of chroma data, so the first record gets 0.
        words[l.chromaOffsetDataOffset + b] = uint32_t(words.size()) - l.chromaDataOffset;
        words.insert(words.end(), spec.chroma[b].begin(), spec.chroma[b].end());
    }
    const uint32_t chromaWords = uint32_t(words.size()) - l.chromaDataOffset;
    for (uint32_t b = 0; b < spec.alpha.size(); ++b) {
        words[l.alphaControlWordOffset + 2 * b] = spec.alpha[b].modes;
        // The pair's second word is the block's payload start, counted in words from the start of
        // alpha data, which begins right after the chroma records.
        words[l.alphaControlWordOffset + 2 * b + 1] = uint32_t(words.size()) - l.chromaDataOffset - chromaWords;
        for (uint64_t payload : spec.alpha[b].payloads) {
            words.push_back(lowWord(payload));
            words.push_back(highWord(payload));
        }
    }
    const uint32_t alphaWords = uint32_t(words.size()) - l.chromaDataOffset - chromaWords;

    // Luma rows: bits one block after another, each row padded to whole words.
    const size_t lumaBitData = words.size();
    for (uint32_t y = 0; y < l.numBlocksY; ++y) {
        // Row table entries are byte offsets from the start of luma bit data; every row is padded
        // to whole words, so they are multiples of 4.
        words[kLumaRowDataOffset + y] = uint32_t(4 * (words.size() - lumaBitData));
        std::vector<bool> bits;
        for (uint32_t x = 0; x < l.numBlocksX; ++x) {
            const LumaBlockSpec& block = spec.luma[size_t(y) * l.numBlocksX + x];
            words[l.lumaControlDataOffset + y * l.numBlocksX + x] = block.controlWord;
            for (uint32_t i = 0; i < GetNumBitsFromControlWord(block.controlWord); ++i)
                bits.push_back((block.bitfield >> i) & 1);
        }
        for (size_t i = 0; i < bits.size(); i += 32) {
            uint32_t word = 0;
            // Bits fill each word from bit 0 upward, and a final partial word stays zero above its
            // last bit; for example, 48 bits give two words.
            for (size_t j = 0; j < 32 && i + j < bits.size(); ++j)
                word |= uint32_t(bits[i + j]) << j;
            words.push_back(word);
        }
    }
    const uint32_t lumaBytes = uint32_t(4 * (words.size() - lumaBitData));

    // Word 9 is the total length in bytes, for example 4*67 = 268 for a 67-word frame.
    const uint32_t header[kHeaderWords] = {l.width, l.height, l.chromaOffsetDataOffset, l.lumaControlDataOffset,
                                           l.alphaControlWordOffset, l.chromaDataOffset, lumaBytes, chromaWords,
                                           alphaWords, uint32_t(4 * words.size())};
    std::copy(std::begin(header), std::end(header), words.begin());
    return words;
}

} // namespace codec_test
