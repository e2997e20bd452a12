#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/luma_rows.h"
#include "codec/kernels/row_offsets.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::Texture;

constexpr uint32_t kOneBit = 0x00000000u;    // 16 bits
constexpr uint32_t kFourBits = 0xFF000000u;  // 64 bits

// Hand-made luma grids of a layout, run through the three row passes into an output buffer of
// exactly the coded frame's size.
struct RowFixture {
    CodedFrameLayout layout;
    EncodeCB cb;
    Texture controlWords;
    Texture bitfields;
    std::vector<uint32_t> rowBitCounts;
    std::vector<uint32_t> rowOffsets;
    uint32_t chromaBlockCount = 0;
    uint32_t alphaDataCount = 0;
    std::vector<uint32_t> output;

    RowFixture(uint32_t width, uint32_t height, bool hasAlpha)
        : layout(*codedFrameLayout(width, height, hasAlpha)),
          cb(makeEncodeCB(layout)),
          controlWords(layout.numBlocksX, layout.numBlocksY, metal::PixelFormat::R32Uint),
          bitfields(layout.numBlocksX, layout.numBlocksY, metal::PixelFormat::RG32Uint),
          rowBitCounts(layout.numBlocksY),
          rowOffsets(2 * layout.numBlocksY)
    {
        cb.NumChromaBlocksX = layout.numChromaBlocksX;
        cb.NumChromaBlocksY = layout.numChromaBlocksY;
    }

    void setBlock(uint32_t x, uint32_t y, uint32_t controlWord, uint64_t bitfield)
    {
        controlWords.view.write(metal::uint4{controlWord, 0, 0, 0}, {x, y});
        bitfields.view.write(metal::uint4{lowWord(bitfield), highWord(bitfield), 0, 0}, {x, y});
    }

    // Chroma record sizes and alpha mode words as the block passes leave them; the buffer is
    // `codedWords` long.
    void prepareOutput(uint32_t codedWords, const std::vector<uint32_t>& recordSizes,
                       const std::vector<uint32_t>& alphaModes = {})
    {
        output.assign(codedWords, 0);
        for (size_t b = 0; b < recordSizes.size(); ++b)
            output[layout.chromaOffsetDataOffset + b] = recordSizes[b];
        for (size_t b = 0; b < alphaModes.size(); ++b)
            output[layout.alphaControlWordOffset + 2 * b] = alphaModes[b];
    }

    DeviceWords words(std::vector<uint32_t>& v) { return DeviceWords(std::span(v)); }
    DeviceWords word(uint32_t& w) { return DeviceWords(std::span(&w, 1)); }

    void run()
    {
        for (uint32_t y = 0; y < layout.numBlocksY + 1; ++y)
            CS_CountBitsPerRow(cb, controlWords.view, words(rowBitCounts), {y, 0});
        CS_GenerateRowOffsets(cb, words(rowBitCounts), words(rowOffsets), word(chromaBlockCount),
                              word(alphaDataCount), words(output), {0, 0});
        CS_GenerateRowOffsets(cb, words(rowBitCounts), words(rowOffsets), word(chromaBlockCount),
                              word(alphaDataCount), words(output), {1, 0});  // does nothing
        for (uint32_t y = 0; y < layout.numBlocksY + 1; ++y)
            CS_WriteRowData(cb, words(rowOffsets), word(chromaBlockCount), word(alphaDataCount), words(output),
                            controlWords.view, bitfields.view, {y, 0});
    }
};

TEST(LumaRows, OneBitRowIsPaddedAndFourBitRowIsNot)
{
    // 12 x 8 without alpha: 3 x 2 luma blocks, one chroma block. ChromaDataOffset 29.
    RowFixture f(12, 8, false);
    for (uint32_t x = 0; x < 3; ++x)
        f.setBlock(x, 0, kOneBit, 0xFFFF);
    f.setBlock(0, 1, kFourBits, 0x0123456789ABCDEFull);
    f.setBlock(1, 1, kFourBits, 0xFEDCBA9876543210ull);
    f.setBlock(2, 1, kFourBits, 0x1111222233334444ull);
    // Row 0: 48 bits padded to 64 (8 bytes); row 1: 192 bits (24 bytes). One 3-word chroma record.
    const uint32_t codedBytes = 4 * (29 + 3) + 32;
    f.prepareOutput(codedBytes / 4, {3});
    f.alphaDataCount = 7;  // whatever the buffer held: a frame without alpha has no alpha data
    f.run();

    EXPECT_EQ(f.rowBitCounts, (std::vector<uint32_t>{48, 192}));
    EXPECT_EQ(f.rowOffsets, (std::vector<uint32_t>{0, 64, 8, 192}));
    EXPECT_EQ(f.chromaBlockCount, 3u);
    EXPECT_EQ(f.alphaDataCount, 0u);
    const std::vector<uint32_t> header = {12, 8, 12, 13, 29, 29, 32, 3, 0, codedBytes};
    EXPECT_EQ(std::vector<uint32_t>(f.output.begin(), f.output.begin() + 10), header);
    EXPECT_EQ(f.output[10], 0u);  // luma row table
    EXPECT_EQ(f.output[11], 8u);
    EXPECT_EQ(f.output[12], 0u);  // the chroma record's start
    const std::vector<uint32_t> controlArea = {kOneBit, kOneBit, kOneBit, kFourBits, kFourBits, kFourBits,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint32_t>(f.output.begin() + 13, f.output.begin() + 29), controlArea);
    const std::vector<uint32_t> bitData = {0xFFFFFFFFu, 0x0000FFFFu, 0x89ABCDEFu, 0x01234567u,
                                           0x76543210u, 0xFEDCBA98u, 0x33334444u, 0x11112222u};
    EXPECT_EQ(std::vector<uint32_t>(f.output.begin() + 32, f.output.end()), bitData);
}

TEST(LumaRows, BitfieldsCrossWordBoundariesAndAreCutToTheirBitCount)
{
    // 12 x 8: two rows of three blocks, every bitfield all ones above its bit count as well.
    // Row 0: 20, 44, 64 bits (starts 0, 20, 64; 128 bits). Row 1: 36, 64, 24 bits (starts 0, 36,
    // 100; 124 bits padded to 128): its second block spans three words.
    const uint32_t bits20 = 0x01000000u, bits44 = 0x1F000000u, bits36 = 0x0B000000u, bits24 = 0x05000000u;
    ASSERT_EQ(GetNumBitsFromControlWord(bits20), 20u);
    ASSERT_EQ(GetNumBitsFromControlWord(bits44), 44u);
    ASSERT_EQ(GetNumBitsFromControlWord(bits36), 36u);
    ASSERT_EQ(GetNumBitsFromControlWord(bits24), 24u);
    RowFixture f(12, 8, false);
    const uint64_t ones = ~uint64_t(0);
    f.setBlock(0, 0, bits20, ones);
    f.setBlock(1, 0, bits44, ones);
    f.setBlock(2, 0, kFourBits, 0x8000000000000001ull);
    f.setBlock(0, 1, bits36, ones);
    f.setBlock(1, 1, kFourBits, ones);
    f.setBlock(2, 1, bits24, ones);
    f.prepareOutput(29 + 3 + 8, {3});
    f.run();

    EXPECT_EQ(f.output[kHeaderCodedBytes], 4u * (29 + 3 + 8));
    EXPECT_EQ(f.output[11], 16u);
    const std::vector<uint32_t> bitData = {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000001u, 0x80000000u,
                                           0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x0FFFFFFFu};
    EXPECT_EQ(std::vector<uint32_t>(f.output.begin() + 32, f.output.end()), bitData);
}

TEST(LumaRows, ChromaAndAlphaStartsFollowBlockOrder)
{
    // 32 x 16 with alpha: 8 x 4 luma blocks (all one bit: 128 bits a row), 2 chroma blocks.
    RowFixture f(32, 16, true);
    const CodedFrameLayout& l = f.layout;
    ASSERT_EQ(l.numChromaBlocks, 2u);
    // Block 0: split fully (33 words), every sub-block coded (32 words); block 1: one leaf, no payload.
    const uint32_t chromaWords = 33 + 3, alphaWords = 32, lumaBytes = 4 * 16;
    f.prepareOutput(l.chromaDataOffset + chromaWords + alphaWords + lumaBytes / 4, {33, 3},
                    {0xAAAAAAAAu, 0x55555555u});
    f.run();

    EXPECT_EQ(f.chromaBlockCount, chromaWords);
    EXPECT_EQ(f.alphaDataCount, alphaWords);
    EXPECT_EQ(f.output[l.chromaOffsetDataOffset], 0u);
    EXPECT_EQ(f.output[l.chromaOffsetDataOffset + 1], 33u);
    EXPECT_EQ(f.output[l.alphaControlWordOffset + 1], 0u);
    EXPECT_EQ(f.output[l.alphaControlWordOffset + 3], 32u);  // a block without payload: the count so far
    EXPECT_EQ(f.output[kHeaderChromaDataWords], chromaWords);
    EXPECT_EQ(f.output[kHeaderAlphaDataWords], alphaWords);
    EXPECT_EQ(f.output[kHeaderLumaBitDataBytes], lumaBytes);
    EXPECT_EQ(f.output[kHeaderCodedBytes], 4 * (l.chromaDataOffset + chromaWords + alphaWords) + lumaBytes);
    EXPECT_NE(f.output[kHeaderChromaDataOffset], f.output[kHeaderAlphaControlWordOffset]);
}

} // namespace
