/*
 * Checks the coded-frame layout arithmetic against hand-worked figures, along with the bit-field
 * helpers that pack and unpack luma control words, chroma records and leaves, and alpha modes and
 * payloads. The layout cases cover the grids, table offsets and smallest and largest coded sizes,
 * with and without alpha. The field tests pin each bit position with small worked values. Together
 * these show how a reader finds a block's data from its coordinates.
 */
#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// Expected figures for one picture size: the offsets are word indices, and the min and max values
// are coded bytes.
struct LayoutCase {
    uint32_t width, height;
    uint32_t blocksX, blocksY, chromaX, chromaY;
    // Each table follows the one before it: chroma offsets start at 10 plus one row-table word per
    // block row, luma controls after one word per chroma block, alpha pairs after sixteen words
    // per chroma block, and chroma data after two words per chroma block; for example, 17x17 gives
    // 15, 19, 83 and 91.
    uint32_t chromaOffsetData, lumaControlData, alphaControl, chromaDataWithAlpha;
    // Minimums take three words per chroma record and 16 bits per luma block; maximums take 33
    // words per record, 64 bits per block and, with alpha, 32 payload words per chroma block, each
    // luma row padded to words; for example, 1x1 gives 4*(30+3)+4 = 136 and 4*(30+33+32+2) = 388.
    uint32_t minWithAlpha, maxWithAlpha, minWithoutAlpha, maxWithoutAlpha;
};

// Figures worked out by hand from the grid sizes.
const LayoutCase kLayouts[] = {
    {1920, 1080, 480, 270, 120, 68, 280, 8440, 139000, 155320,
     4 * (155320 + 3 * 8160) + 4 * 270 * 240, 3779680, 4 * (139000 + 3 * 8160) + 4 * 270 * 240,
     4 * (139000 + 33 * 8160 + 2 * 129600)},
    {1, 1, 1, 1, 1, 1, 11, 12, 28, 30, 136, 388, 128, 252},
    {5, 3, 2, 1, 1, 1, 11, 12, 28, 30, 136, 396, 128, 260},
    {8, 8, 2, 2, 1, 1, 12, 13, 29, 31, 4 * 34 + 8, 416, 4 * 32 + 8, 4 * (29 + 33 + 8)},
    {12, 12, 3, 3, 1, 1, 13, 14, 30, 32, 164, 460, 156, 4 * (30 + 33 + 18)},
    {17, 17, 5, 5, 2, 2, 15, 19, 83, 91, 472, 1604, 4 * (83 + 12) + 60, 4 * (83 + 132 + 50)},
};

TEST(CodedFrameLayout, GridsOffsetsAndBoundsOfKnownSizes)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const auto withAlpha = codedFrameLayout(c.width, c.height, true);
        const auto withoutAlpha = codedFrameLayout(c.width, c.height, false);
        ASSERT_TRUE(withAlpha && withoutAlpha);
        for (const auto* layout : {&*withAlpha, &*withoutAlpha}) {
            EXPECT_EQ(layout->numBlocksX, c.blocksX);
            EXPECT_EQ(layout->numBlocksY, c.blocksY);
            EXPECT_EQ(layout->numChromaBlocksX, c.chromaX);
            EXPECT_EQ(layout->numChromaBlocksY, c.chromaY);
            EXPECT_EQ(layout->numChromaBlocks, c.chromaX * c.chromaY);
            EXPECT_EQ(layout->chromaOffsetDataOffset, c.chromaOffsetData);
            EXPECT_EQ(layout->lumaControlDataOffset, c.lumaControlData);
            EXPECT_EQ(layout->alphaControlWordOffset, c.alphaControl);
        }
        EXPECT_EQ(withAlpha->chromaDataOffset, c.chromaDataWithAlpha);
        // Without alpha there are no alpha pairs, so chroma data starts where they would have
        // been.
        EXPECT_EQ(withoutAlpha->chromaDataOffset, c.alphaControl);
        EXPECT_EQ(withAlpha->minCodedBytes(), c.minWithAlpha);
        EXPECT_EQ(withAlpha->maxCodedBytes(), c.maxWithAlpha);
        EXPECT_EQ(withoutAlpha->minCodedBytes(), c.minWithoutAlpha);
        EXPECT_EQ(withoutAlpha->maxCodedBytes(), c.maxWithoutAlpha);
        // The capacity equals the largest frame with alpha, the larger of the two layouts.
        EXPECT_EQ(codedFrameCapacity(c.width, c.height), c.maxWithAlpha);
    }
}

TEST(CodedFrameLayout, LumaControlAreaHoldsSixteenWordsPerChromaBlock)
{
    const auto layout = codedFrameLayout(1920, 1080, true);
    ASSERT_TRUE(layout);
    // The 270 block rows round up to 68 chroma rows, so the control area holds 120*68*16 = 130560
    // words, more than the 129600 luma blocks.
    EXPECT_EQ(layout->alphaControlWordOffset - layout->lumaControlDataOffset, 130560u);
    EXPECT_EQ(layout->numLumaBlocks(), 129600u);
}

TEST(CodedFrameLayout, RefusesEmptyAndOversizedPictures)
{
    EXPECT_FALSE(codedFrameLayout(0, 10, true));
    EXPECT_FALSE(codedFrameLayout(10, 0, false));
    EXPECT_FALSE(codedFrameLayout(65536, 65536, false));  // the largest frame would pass 4 GiB
    EXPECT_FALSE(codedFrameCapacity(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_FALSE(codedFrameLayout(0xFFFFFFFFu, 1, true));
    EXPECT_FALSE(codedFrameLayout(0xFFFFFFFFu, 2, true));
    EXPECT_TRUE(codedFrameLayout(16384, 16384, true));
}

TEST(CodedFrameLayout, ChromaLevelGridsRoundUp)
{
    struct Case {
        uint32_t width, height, step, cellsX, cellsY;
    } const cases[] = {
        {1920, 1080, 1, 480, 270}, {1920, 1080, 2, 240, 135}, {1920, 1080, 4, 120, 68},
        {12, 12, 1, 3, 3},         {12, 12, 2, 2, 2},         {12, 12, 4, 1, 1},
        {1, 1, 4, 1, 1},
    };
    // Cell counts round up: 12 pixels are 3 blocks, which give 2 cells at step 2 and 1 cell at
    // step 4.
    for (const Case& c : cases) {
        const ChromaLevelGrid grid = chromaLevelGrid(c.width, c.height, c.step);
        EXPECT_EQ(grid.cellsX, c.cellsX) << c.width << " step " << c.step;
        EXPECT_EQ(grid.cellsY, c.cellsY) << c.height << " step " << c.step;
    }
}

TEST(CodedFrameFields, LumaControlWord)
{
    const uint32_t bits[4] = {1, 2, 3, 4};
    const uint32_t word = makeLumaControlWord(0x123, 0xABC, bits);
    // Min takes bits 0-11 and max bits 12-23; then each of rows 0-3 has a two-bit field at 24 +
    // 2*row holding bits per pixel minus one.
    EXPECT_EQ(word, 0x123u | 0xABCu << 12 | 0u << 24 | 1u << 26 | 2u << 28 | 3u << 30);
    EXPECT_EQ(lumaControlMin(word), 0x123u);
    EXPECT_EQ(lumaControlMax(word), 0xABCu);
    for (uint32_t row = 0; row < 4; ++row)
        EXPECT_EQ(lumaRowBitsPerPixel(word, row), row + 1);
    EXPECT_EQ(lumaRowBitOffset(word, 0), 0u);
    // A row's offset is four pixels times the bit depth of each earlier row, so row 2 starts at
    // 4*(1+2) = 12.
    EXPECT_EQ(lumaRowBitOffset(word, 2), 12u);
    EXPECT_EQ(lumaRowBitOffset(word, 3), 24u);
    EXPECT_EQ(GetNumBitsFromControlWord(word), 40u);
    // All-zero row fields mean one bit per pixel, 16 bits in all; all-ones fields mean four bits
    // per pixel, 64 bits.
    EXPECT_EQ(GetNumBitsFromControlWord(0), 16u);
    EXPECT_EQ(GetNumBitsFromControlWord(0xFF000000u), 64u);
}

TEST(CodedFrameFields, RowPaddingToWholeWords)
{
    const uint32_t cases[][2] = {{0, 0}, {16, 32}, {32, 32}, {48, 64}, {64, 64}, {80, 96}, {96, 96}, {1000, 1024}};
    // Lengths round up to the next multiple of 32 bits, and zero stays zero.
    for (const auto& c : cases)
        EXPECT_EQ(paddedRowBits(c[0]), c[1]) << c[0];
}

TEST(CodedFrameFields, ChromaRecordSizesAndQuadrantPlaces)
{
    struct Case {
        uint32_t tree, words, quadrantWord[4];
    } const cases[] = {
        {kFullySplitChromaTree, 33, {1, 9, 17, 25}},
        {0x0000000Fu, 9, {1, 3, 5, 7}},
        {0xFF000003u, 21, {1, 3, 5, 13}},  // quadrants 0, 1 whole; 2, 3 split
        {0x00F0FF0Eu, 15, {1, 9, 11, 13}},  // only quadrant 0 split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        // A record is one tree word plus two words per leaf, and each quadrant's data starts after
        // the leaves of the quadrants before it; for example, 0xFF000003 gives 1+2+2+8+8 = 21
        // words, with quadrant 3 at 1+2+2+8 = 13.
        EXPECT_EQ(chromaRecordWords(c.tree), c.words);
        for (uint32_t q = 0; q < 4; ++q)
            EXPECT_EQ(chromaQuadrantDataWord(c.tree, q), c.quadrantWord[q]);
    }
    EXPECT_EQ(chromaRecordWords(0), 3u);  // one leaf for the whole block
    EXPECT_EQ(chromaTreeSubBlockLeafBit(3, 3), 0x80000000u);
}

TEST(CodedFrameFields, ChromaLeafWords)
{
    const ChromaEndpoints e{0x11, 0x22, 0x33, 0x44};
    // Au sits in the low byte and Bv in the high byte.
    EXPECT_EQ(makeChromaEndpointWord(e), 0x44332211u);
    EXPECT_EQ(chromaEndpoints(0x44332211u), e);
    // Sample row r in byte r, column c at bits 2c.
    EXPECT_EQ(chromaSampleIndex(0x000000E4u, 0, 0), 0u);
    EXPECT_EQ(chromaSampleIndex(0x000000E4u, 0, 3), 3u);
    EXPECT_EQ(chromaSampleIndex(0x00C00000u, 2, 3), 3u);
    EXPECT_EQ(chromaSampleIndex(0x00C00000u, 2, 2), 0u);
}

TEST(CodedFrameFields, ChromaQuadrantAndSubBlockCells)
{
    // Quadrant q of chroma block (5,7) sits at cell (2*5 + q%2, 2*7 + q/2), which here is (11,15).
    const CellPosition q3 = chromaQuadrantCell(5, 7, 3);
    EXPECT_EQ(q3.x, 11u);
    EXPECT_EQ(q3.y, 15u);
    // The sub-block step doubles again: quadrant 1 is cell (11,14), and its sub-block 2 is (2*11,
    // 2*14+1).
    const CellPosition s = chromaSubBlockCell(5, 7, 1, 2);  // quadrant top-right, sub-block bottom-left
    EXPECT_EQ(s.x, 22u);
    EXPECT_EQ(s.y, 29u);
}

TEST(CodedFrameFields, AlphaModesAndPayloadPlaces)
{
    // Sub-blocks 0 and 5 coded, every other opaque.
    uint32_t modes = 0;
    for (uint32_t k = 0; k < 16; ++k)
        modes |= uint32_t(k == 0 || k == 5 ? kAlphaCoded : kAlphaOpaque) << (2 * k);
    EXPECT_EQ(alphaSubBlockMode(modes, 0), uint32_t(kAlphaCoded));
    EXPECT_EQ(alphaSubBlockMode(modes, 1), uint32_t(kAlphaOpaque));
    EXPECT_EQ(alphaPayloadWordOfSubBlock(modes, 0), 0u);
    // A coded sub-block's payload starts two words after each earlier coded one; sub-block 5
    // follows only sub-block 0, so it starts at word 2.
    EXPECT_EQ(alphaPayloadWordOfSubBlock(modes, 5), 2u);
    EXPECT_EQ(alphaPayloadWordOfSubBlock(modes, 15), 4u);
    EXPECT_EQ(alphaPayloadWordsOfBlock(modes), 4u);
    // With every sub-block coded there are 16 payloads of two words each; with every sub-block
    // opaque there are none.
    EXPECT_EQ(alphaPayloadWordsOfBlock(0xAAAAAAAAu), 32u);
    EXPECT_EQ(alphaPayloadWordsOfBlock(0x55555555u), 0u);

    uint32_t indices[16] = {};
    indices[0] = 7;
    indices[15] = 5;
    const uint64_t payload = makeAlphaPayload(3, 250, indices);
    // Min takes bits 0-7 and max bits 8-15, then sixteen three-bit indices run from bit 16, so
    // index 15 lands at bit 16 + 45 = 61.
    EXPECT_EQ(payload, 3u | 250u << 8 | uint64_t(7) << 16 | uint64_t(5) << 61);
    EXPECT_EQ(alphaPayloadMin(payload), 3u);
    EXPECT_EQ(alphaPayloadMax(payload), 250u);
    EXPECT_EQ(alphaPayloadIndex(payload, 0), 7u);
    EXPECT_EQ(alphaPayloadIndex(payload, 15), 5u);
    EXPECT_EQ(alphaPayloadIndex(payload, 7), 0u);
}

} // namespace
