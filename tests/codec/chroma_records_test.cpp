/*
 * Tests the passes that turn the three chroma level textures into packed per-block records.
 * RecordFixture fills level cells with leaf words that tag their level and position, then run()
 * applies three passes in order. CS_GenerateChromaOffsets sizes each block's record from its tree
 * word, CS_GenerateRowOffsets turns the sizes into per-block starts and totals, and
 * CS_WriteChromaData writes each tree word and its leaves. A record is one tree word followed by
 * two-word leaves: a whole block, whole quadrants, or four sub-blocks per split quadrant.
 */
#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/chroma_records.h"
#include "codec/kernels/row_offsets.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::Texture;

// Hand-made level textures for a picture size, optionally larger than the level grids (their
// extra cells hold junk that must not be used), run through the record passes.
struct RecordFixture {
    CodedFrameLayout layout;
    EncodeCB cb;
    Texture levels[3];
    std::vector<uint32_t> output;
    uint32_t chromaBlockCount = 0;
    uint32_t alphaDataCount = 0;

    // The layout is built with false as its third argument, unlike the alpha tests, which pass
    // true.
    RecordFixture(uint32_t width, uint32_t height, uint32_t extraCells = 0)
        : layout(*codedFrameLayout(width, height, false)), cb(makeEncodeCB(layout))
    {
        cb.NumChromaBlocksX = layout.numChromaBlocksX;
        cb.NumChromaBlocksY = layout.numChromaBlocksY;
        for (uint32_t level = 0; level < 3; ++level) {
            const ChromaLevelGrid grid = chromaLevelGrid(width, height, chromaLevelStep(level));
            levels[level] = Texture(grid.cellsX + extraCells, grid.cellsY + extraCells, metal::PixelFormat::RGBA32Uint);
            // Cells inside a grid start not good, so blocks are fully split unless a test marks
            // them; cells outside are flagged good but hold junk that must never be used.
            for (uint32_t y = 0; y < grid.cellsY + extraCells; ++y)
                for (uint32_t x = 0; x < grid.cellsX + extraCells; ++x)
                    setCell(level, x, y, grid.contains(x, y) ? false : true,
                            grid.contains(x, y) ? leafWord(level, x, y) : 0xBAD0BAD0u);
        }
        output.assign(layout.maxCodedBytes() / 4, 0);
    }

    // A word that tells where a leaf came from.
    static uint32_t leafWord(uint32_t level, uint32_t x, uint32_t y) { return 0x80000000u | level << 24 | x << 12 | y; }

    void setCell(uint32_t level, uint32_t x, uint32_t y, bool good, uint32_t word)
    {
        // Words x and y are the leaf, here a word and its complement; w is the good flag.
        levels[level].view.write(metal::uint4{word, ~word, 0, good ? 1u : 0u}, {x, y});
    }
    void setGood(uint32_t level, uint32_t x, uint32_t y) { setCell(level, x, y, true, leafWord(level, x, y)); }

    uint32_t tree(uint32_t bx, uint32_t by) const
    {
        // The tree word depends only on the level 1 and level 2 good flags for block (bx, by).
        return chromaTreeWord(layout.width, layout.height, levels[1].view, levels[2].view, bx, by);
    }

    void run()
    {
        const DeviceWords out{std::span(output)};
        // Each loop also covers one position past the last block in each direction.
        for (uint32_t y = 0; y <= layout.numChromaBlocksY; ++y)
            for (uint32_t x = 0; x <= layout.numChromaBlocksX; ++x)
                CS_GenerateChromaOffsets(cb, levels[1].view, levels[2].view, out, {x, y});
        // The row pass writes the total record words into chromaBlockCount and the block starts
        // into the output.
        CS_GenerateRowOffsets(cb, DeviceWords{}, DeviceWords{}, DeviceWords{std::span(&chromaBlockCount, 1)},
                              DeviceWords{std::span(&alphaDataCount, 1)}, out, {0, 0});
        for (uint32_t y = 0; y <= layout.numChromaBlocksY; ++y)
            for (uint32_t x = 0; x <= layout.numChromaBlocksX; ++x)
                CS_WriteChromaData(cb, levels[0].view, levels[1].view, levels[2].view, out, {x, y});
    }

    uint32_t recordWord(uint32_t block) const
    {
        // Record start = chromaDataOffset + the block's entry in the offset table.
        return layout.chromaDataOffset + output[layout.chromaOffsetDataOffset + block];
    }
    void expectLeaf(uint32_t word, uint32_t expected) const
    {
        EXPECT_EQ(output[word], expected) << "word " << word;
        // A zero leaf is two zero words, not zero and its complement.
        EXPECT_EQ(output[word + 1], expected == 0 ? 0u : ~expected) << "word " << word + 1;
    }
};

TEST(ChromaRecords, TreeWordFollowsTheFlags)
{
    struct Case {
        const char* name;
        bool wholeGood;
        bool quadrantGood[4];
        uint32_t tree;
        uint32_t words;
    } const cases[] = {
        {"whole block good", true, {false, true, false, true}, 0, 3},
        {"nothing good", false, {}, kFullySplitChromaTree, 33},
        {"every quadrant good", false, {true, true, true, true}, 0x0000000Fu, 9},
        {"quadrants 0 and 3 good", false, {true, false, false, true}, 0x0FF00009u, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFixture f(32, 32);
        if (c.wholeGood)
            f.setGood(2, 1, 1);
        for (uint32_t q = 0; q < 4; ++q)
            if (c.quadrantGood[q]) {
                const CellPosition cell = chromaQuadrantCell(1, 1, q);
                f.setGood(1, cell.x, cell.y);
            }
        EXPECT_EQ(f.tree(1, 1), c.tree);
        // Words are 1 for the tree plus 2 per leaf: 1 + 2 = 3, 1 + 4 x 2 = 9, 1 + 2 x 2 + 8 x 2 =
        // 21, 1 + 16 x 2 = 33.
        EXPECT_EQ(chromaRecordWords(f.tree(1, 1)), c.words);
        // Block (0, 0) has nothing marked and stays fully split.
        EXPECT_EQ(f.tree(0, 0), kFullySplitChromaTree);
    }
}

TEST(ChromaRecords, RecordsArePackedInBlockOrderWithTheirLeaves)
{
    // 32 x 32: four chroma blocks. Block 0 fully split, block 1 whole, block 2 with quadrants 0
    // and 3 whole, block 3 whole.
    RecordFixture f(32, 32);
    f.setGood(2, 1, 0);
    f.setGood(2, 1, 1);
    f.setGood(1, 0, 2);
    f.setGood(1, 1, 3);
    f.run();

    // Record sizes in block order: 33, 3, 21 and 3, for 60 words in all.
    EXPECT_EQ(f.chromaBlockCount, 33u + 3 + 21 + 3);
    EXPECT_EQ(f.output[kHeaderChromaDataWords], 60u);
    // Starts are running sums of the sizes: 0, 33, 33 + 3 = 36, 36 + 21 = 57.
    const uint32_t starts[4] = {0, 33, 36, 57};
    for (uint32_t b = 0; b < 4; ++b)
        EXPECT_EQ(f.output[f.layout.chromaOffsetDataOffset + b], starts[b]) << b;

    // Fully split: quadrant q's sub-block s at r + 1 + 8q + 2s.
    const uint32_t r0 = f.recordWord(0);
    EXPECT_EQ(f.output[r0], kFullySplitChromaTree);
    for (uint32_t q = 0; q < 4; ++q)
        for (uint32_t s = 0; s < 4; ++s) {
            const CellPosition cell = chromaSubBlockCell(0, 0, q, s);
            f.expectLeaf(r0 + 1 + 8 * q + 2 * s, RecordFixture::leafWord(0, cell.x, cell.y));
        }
    const uint32_t r1 = f.recordWord(1);
    EXPECT_EQ(f.output[r1], 0u);
    f.expectLeaf(r1 + 1, RecordFixture::leafWord(2, 1, 0));

    const uint32_t r2 = f.recordWord(2);
    EXPECT_EQ(f.output[r2], 0x0FF00009u);
    f.expectLeaf(r2 + 1, RecordFixture::leafWord(1, 0, 2));
    // Block 2 is (0, 1): quadrant 0 is a leaf at r + 1, so split quadrant 1 starts at r + 3.
    const CellPosition q1s0 = chromaSubBlockCell(0, 1, 1, 0);
    f.expectLeaf(r2 + 3, RecordFixture::leafWord(0, q1s0.x, q1s0.y));
    const CellPosition q2s3 = chromaSubBlockCell(0, 1, 2, 3);
    // Split quadrant 2 starts at r + 11 (after quadrant 1's eight words), and its sub-block 3 sits
    // six words in.
    f.expectLeaf(r2 + 11 + 6, RecordFixture::leafWord(0, q2s3.x, q2s3.y));
    f.expectLeaf(r2 + 19, RecordFixture::leafWord(1, 1, 3));
    // Block 3's record begins right after block 2's 21 words.
    EXPECT_EQ(f.recordWord(3), r2 + 21);
}

TEST(ChromaRecords, CellsOutsideALevelGridAreZeroLeavesThatAreNotGood)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        uint32_t block;
        uint32_t tree;
        bool zeroSubBlock[4][4];  // [quadrant][sub-block]
    } const cases[] = {
        // Width 12: the 8x8 cells exist, but sub-blocks 1 and 3 of quadrants 1 and 3 lie beyond the
        // three 4x4 columns; the 4x4 rows likewise.
        {"width and height 12", 12, 12, 0, kFullySplitChromaTree,
         {{false, false, false, false}, {false, true, false, true}, {false, false, true, true}, {false, true, true, true}}},
        // Width 24: quadrants 1 and 3 of the second block lie beyond the three 8x8 columns; they are
        // split into zero leaves, quadrants 0 and 2 are whole.
        {"width 24", 24, 16, 1, 0xF0F00005u, {{}, {true, true, true, true}, {}, {true, true, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFixture f(c.width, c.height, 2);  // junk marked good beyond every grid
        // Level-1 cells (2, 0) and (2, 1) are quadrants 0 and 2 of block 1; quadrants 1 and 3
        // would sit in column 3, beyond the grid.
        if (c.width == 24) {
            f.setGood(1, 2, 0);
            f.setGood(1, 2, 1);
        }
        f.run();
        const uint32_t r = f.recordWord(c.block);
        ASSERT_EQ(f.output[r], c.tree);
        for (uint32_t q = 0; q < 4; ++q) {
            // chromaQuadrantDataWord gives the quadrant's offset inside the record, which depends
            // on the leaves before it.
            const uint32_t data = r + chromaQuadrantDataWord(c.tree, q);
            if (chromaQuadrantIsLeaf(c.tree, q)) {
                const CellPosition cell = chromaQuadrantCell(c.block, 0, q);
                f.expectLeaf(data, RecordFixture::leafWord(1, cell.x, cell.y));
                continue;
            }
            for (uint32_t s = 0; s < 4; ++s) {
                const CellPosition cell = chromaSubBlockCell(c.block, 0, q, s);
                // Sub-blocks beyond the level-0 grid come out as zero leaves even though their
                // junk cells are flagged good.
                f.expectLeaf(data + 2 * s, c.zeroSubBlock[q][s] ? 0u : RecordFixture::leafWord(0, cell.x, cell.y));
            }
        }
    }
}

} // namespace
