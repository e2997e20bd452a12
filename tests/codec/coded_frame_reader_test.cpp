/*
 * Exercises CodedFrameReader on frames laid out word by word, so every expected word index can be
 * traced through the layout by hand. A reader comes from open, which refuses only what it cannot
 * lay out. After that, the locate calls find a luma block's bits, a chroma leaf and an alpha
 * payload through the row table, chroma offsets and alpha pairs. Each locate call returns nothing
 * when the pixel lies outside the picture or a table or size word points outside the frame.
 * headerConsistent separately reports whether the stored offsets and lengths match the layout.
 */
#include "codec/coded_frame/coded_frame_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tessaro;

// A 1 x 1 frame with alpha, laid out by hand: its chroma block fully split, its one alpha
// sub-block coded, its luma block at four bits per pixel.
//   header 0-9 | row table 10 | chroma offsets 11 | luma control 12-27 | alpha pair 28-29
//   | chroma record 30-62 | alpha payload 63-64 | luma bits 65-66
std::vector<uint32_t> handMadeFrame()
{
    std::vector<uint32_t> words(67, 0);
    // Header: a 1x1 picture, table offsets 11, 12, 28 and 30, 8 bytes of luma bits, 33 chroma
    // words, 2 alpha words, and 4*(30+33+2)+8 = 268 bytes in all.
    const uint32_t header[10] = {1, 1, 11, 12, 28, 30, 8, 33, 2, 4 * (30 + 33 + 2) + 8};
    std::copy(std::begin(header), std::end(header), words.begin());
    words[10] = 0;
    words[11] = 0;
    // All four row fields at their top value give four bits per pixel, so the block's 64 bits fill
    // words 65 and 66.
    words[12] = 0xFF000000u | 0x123u | 0x456u << 12;
    words[28] = kAlphaCoded;  // sub-block 0 coded, the others transparent
    words[29] = 0;
    words[30] = kFullySplitChromaTree;
    for (uint32_t leaf = 0; leaf < 16; ++leaf) {
        // The endpoint and index words carry the leaf number, so a wrong leaf shows in the
        // expected values.
        words[31 + 2 * leaf] = 0xC0000000u + leaf;
        words[32 + 2 * leaf] = 0x1000u + leaf;
    }
    words[63] = 0x0000FF00u | uint32_t(5) << (16 + 0);  // min 0, max 255, pixel 0 index 5
    words[64] = 0;
    words[65] = 0x0000000Au;  // pixel (0, 0): index 10
    words[66] = 0;
    return words;
}

TEST(CodedFrameReader, WalksAHandMadeFrame)
{
    const std::vector<uint32_t> words = handMadeFrame();
    const auto reader = CodedFrameReader::open(words);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->layout().hasAlpha);
    EXPECT_TRUE(reader->headerConsistent());
    // Alpha data follows the chroma records at 30+33 = 63, and luma bits follow the two alpha
    // words at 65.
    EXPECT_EQ(reader->alphaDataWord(), 63u);
    EXPECT_EQ(reader->lumaBitDataWord(), 65u);

    const auto luma = reader->locateLuma(0, 0);
    ASSERT_TRUE(luma);
    EXPECT_EQ(luma->controlWord, words[12]);
    EXPECT_EQ(luma->bitsPerPixel, 4u);
    EXPECT_EQ(luma->index, 10u);

    const auto chroma = reader->locateChromaLeaf(0, 0);
    ASSERT_TRUE(chroma);
    EXPECT_EQ(chroma->recordWord, 30u);
    EXPECT_EQ(chroma->leafWord, 31u);
    // A fully split record has sixteen leaves of side 4, and pixel (0,0) falls in the first leaf,
    // right after the tree word.
    EXPECT_EQ(chroma->side, 4u);
    EXPECT_EQ(chroma->endpointWord, 0xC0000000u);
    EXPECT_EQ(chroma->indexWord, 0x1000u);

    const auto alpha = reader->locateAlpha(0, 0);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->mode, uint32_t(kAlphaCoded));
    EXPECT_EQ(alpha->payloadWord, 63u);
    EXPECT_EQ(alphaPayloadMax(alpha->payload), 255u);
    EXPECT_EQ(alpha->index, 5u);

    EXPECT_FALSE(reader->locateLuma(1, 0));  // outside the picture
    EXPECT_FALSE(reader->locateChromaLeaf(0, 1));
    EXPECT_FALSE(reader->locateAlpha(1, 1));
}

TEST(CodedFrameReader, FindsLeavesAndPayloadsThroughTheTables)
{
    // A 16 x 16 frame laid out like the 1 x 1 one, with a chroma record of quadrants 0 and 3 whole
    // and alpha sub-blocks 0 and 5 coded.
    std::vector<uint32_t> words(200, 0);
    // 16x16 is 4x4 luma blocks and one chroma block, giving offsets 10+4 = 14, 15, 15+16 = 31 and
    // 33; each luma row holds four 16-bit blocks, 8 bytes, so 32 bytes in all.
    const uint32_t header[10] = {16, 16, 14, 15, 31, 33, 32, 21, 4, 4 * (33 + 21 + 4) + 32};
    std::copy(std::begin(header), std::end(header), words.begin());
    words[31] = (0x55555555u & ~(3u | 3u << 10)) | 2u | 2u << 10;  // 0 and 5 coded, the rest opaque
    words[32] = 0;
    // Quadrants 0 and 3 are whole and 1 and 2 are split: 1+2+8+8+2 = 21 record words.
    words[33] = 0x0FF00009u;
    // Each word holds its own index, so endpointWord equals leafWord only for the right leaf.
    for (uint32_t w = 34; w < 54; ++w)
        words[w] = w;
    // Alpha data starts at 33+21 = 54, and sub-block 5's payload follows the two words of
    // sub-block 0.
    words[54 + 2] = 0xFF00;  // sub-block 5's payload: min 0, max 255
    // The span is cut to the header's length, 264 bytes or 66 words, so no words lie past the
    // frame.
    const auto reader = CodedFrameReader::open(std::span(words).first(header[9] / 4));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->headerConsistent());

    // Quadrant 2 starts at record word 1+2+8 = 11, so its sub-block 3 is at 33+11+6 = 50.
    struct LeafCase {
        uint32_t x, y, leafWord, side, originX, originY;
    } const leaves[] = {
        {3, 5, 34, 8, 0, 0},     // quadrant 0, whole
        {8, 0, 36, 4, 8, 0},     // quadrant 1, sub-block 0
        {15, 7, 42, 4, 12, 4},   // quadrant 1, sub-block 3
        {4, 12, 50, 4, 4, 12},   // quadrant 2, sub-block 3
        {15, 15, 52, 8, 8, 8},   // quadrant 3, whole
    };
    for (const LeafCase& c : leaves) {
        const auto leaf = reader->locateChromaLeaf(c.x, c.y);
        ASSERT_TRUE(leaf) << c.x << "," << c.y;
        EXPECT_EQ(leaf->leafWord, c.leafWord) << c.x << "," << c.y;
        EXPECT_EQ(leaf->side, c.side);
        EXPECT_EQ(leaf->originX, c.originX);
        EXPECT_EQ(leaf->originY, c.originY);
        EXPECT_EQ(leaf->endpointWord, c.leafWord);
    }

    const auto first = reader->locateAlpha(0, 0);
    const auto fifth = reader->locateAlpha(5, 6);  // sub-block 5, pixel 4 x 2 + 1
    const auto opaque = reader->locateAlpha(15, 15);
    ASSERT_TRUE(first && fifth && opaque);
    EXPECT_EQ(first->payloadWord, 54u);
    // Pixel (5,6) lies in sub-block column 5/4 = 1 and row 6/4 = 1.
    EXPECT_EQ(fifth->subBlock, 5u);
    EXPECT_EQ(fifth->pixel, 9u);
    EXPECT_EQ(fifth->payloadWord, 56u);
    EXPECT_EQ(alphaPayloadMax(fifth->payload), 255u);
    EXPECT_EQ(opaque->mode, uint32_t(kAlphaOpaque));
}

TEST(CodedFrameReader, RefusesFramesItCannotLayOut)
{
    std::vector<uint32_t> words = handMadeFrame();
    // Nine words cannot hold the ten-word header.
    EXPECT_FALSE(CodedFrameReader::open(std::span(words).first(9)));
    words[kHeaderWidth] = 0;
    EXPECT_FALSE(CodedFrameReader::open(words));
    words[kHeaderWidth] = 100000;
    words[kHeaderHeight] = 100000;
    // 100000 x 100000 is beyond the sizes a layout accepts.
    EXPECT_FALSE(CodedFrameReader::open(words));
}

TEST(CodedFrameReader, TablesPointingOutsideTheFrameGiveNothing)
{
    struct Case {
        const char* name;
        uint32_t word, value;
        bool luma, chroma, alpha;  // still found
    } const cases[] = {
        {"row table entry", 10, 1000, false, true, true},
        {"chroma offset", 11, 1000, true, false, true},
        {"chroma offset wrapping", 11, 0xFFFFFFF0u, true, false, true},
        {"alpha start", 29, 0xFFFFFFFFu, true, true, false},
        {"chroma data size", kHeaderChromaDataWords, 0xFFFFFFFFu, false, true, false},
        {"alpha data size", kHeaderAlphaDataWords, 1000, false, true, true},
    };
    // Chroma records are found from chromaDataOffset plus the offset table, alpha data from the
    // chroma size, and luma bits from the chroma and alpha sizes, so a bad size word loses only
    // the lookups whose data starts after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> words = handMadeFrame();
        words[c.word] = c.value;
        const auto reader = CodedFrameReader::open(words);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->locateLuma(0, 0).has_value(), c.luma);
        EXPECT_EQ(reader->locateChromaLeaf(0, 0).has_value(), c.chroma);
        EXPECT_EQ(reader->locateAlpha(0, 0).has_value(), c.alpha);
    }
}

TEST(CodedFrameReader, HeaderConsistencyChecksOffsetsAndLength)
{
    const std::vector<uint32_t> good = handMadeFrame();
    for (uint32_t word : {2u, 3u, 6u, 9u}) {
        std::vector<uint32_t> words = good;
        // Words 2 and 3 are offsets the layout derives from the size, word 6 is the luma byte
        // count and word 9 the total length; moving any of them by 4 breaks the match with the
        // layout, while open still succeeds.
        words[word] += 4;
        EXPECT_FALSE(CodedFrameReader::open(words)->headerConsistent()) << word;
    }
    // Without alpha word 5 equals word 4 and the layout has no alpha.
    std::vector<uint32_t> words = good;
    words[kHeaderChromaDataOffset] = words[kHeaderAlphaControlWordOffset];
    const auto reader = CodedFrameReader::open(words);
    EXPECT_FALSE(reader->layout().hasAlpha);
    // Once the layout has no alpha, locateAlpha finds nothing, even though the alpha words are
    // still present.
    EXPECT_FALSE(reader->locateAlpha(0, 0));
}

} // namespace
