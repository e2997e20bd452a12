/*
 * Checks the scalar luma block coder and the kernel that runs it over a picture. The known blocks
 * go straight to EncodeLumaBlock and are matched against fixed control words and bitfields, and
 * EvalEncodeLumaRow is probed for each row width, its error and a range of one level. The kernel
 * cases go through encodeLuma, which runs CS_EncodeLumaBlocks at every position of a grid into a
 * control-word texture and a bitfield texture, then read the texels back.
 */
#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/luma_blocks.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;

using codec_test::Texture;
using Block = float[4][4];

void fillRows(Block& block, const float (&row)[4])
{
    for (auto& r : block)
        for (uint32_t c = 0; c < 4; ++c)
            r[c] = row[c];
}

// One block, the threshold it is coded at, and the two words it must give.
struct BlockCase {
    const char* name;
    float rows[4][4];
    float threshold;
    uint32_t controlWord;
    uint64_t bitfield;
};

const float kGrey128 = 128.0f / 255.0f;  // falls between two 12-bit steps: 2055.53 of 4095

// As these words show, bits 0 to 11 hold the quantised minimum and bits 12 to 23 the maximum
// (white gives 0xFFF in both). The top byte holds a two-bit field per row, row 0 lowest, that is
// the row's bits per pixel less one: 0x55 gives four rows of two bits.
const BlockCase kBlocks[] = {
    {"black", {}, 0.005f, 0x00000000u, 0},
    {"white, one bit", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, 0.005f, 0x00FFFFFFu, 0},
    {"black and white halves", {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}, 0.005f, 0x00FFF000u, 0xCCCC},
    {"four levels take two bits",
     {{0, 1 / 3.0f, 2 / 3.0f, 1}, {0, 1 / 3.0f, 2 / 3.0f, 1}, {0, 1 / 3.0f, 2 / 3.0f, 1}, {0, 1 / 3.0f, 2 / 3.0f, 1}},
     0.005f, 0x55FFF000u, 0xE4E4E4E4u},
    // Rows of 1, 1, 2 and 4 bits: the row fields (0, 0, 1, 3) and the rows packed from bit 0 up.
    {"rows of different widths", {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1 / 3.0f, 2 / 3.0f, 1}, {0, 0.2f, 0.6f, 1}},
     0.005f, 0xD0FFF000u, 0xF930E4C0u},
    // Flat grey between two 12-bit steps: every row misses by 4 x 0.000115, above the finest
    // threshold, so it takes four bits of index 0; at a coarser threshold one bit.
    {"flat grey at the finest threshold", {{kGrey128, kGrey128, kGrey128, kGrey128}, {kGrey128, kGrey128, kGrey128, kGrey128},
                                           {kGrey128, kGrey128, kGrey128, kGrey128}, {kGrey128, kGrey128, kGrey128, kGrey128}},
     0.0002f, 0xFF808808u, 0},
    {"flat grey at a coarse threshold", {{kGrey128, kGrey128, kGrey128, kGrey128}, {kGrey128, kGrey128, kGrey128, kGrey128},
                                         {kGrey128, kGrey128, kGrey128, kGrey128}, {kGrey128, kGrey128, kGrey128, kGrey128}},
     0.005f, 0x00808808u, 0},
    {"flat black at the finest threshold", {}, 0.0002f, 0x00000000u, 0},
};

TEST(LumaBlocks, EncodesKnownBlocks)
{
    for (const BlockCase& c : kBlocks) {
        SCOPED_TRACE(c.name);
        const LumaBlockCode code = EncodeLumaBlock(c.rows, c.threshold);
        EXPECT_EQ(code.controlWord, c.controlWord);
        EXPECT_EQ(code.bitfield, c.bitfield);
        // Bits above the block's total bit count must be zero; at 64 bits the shift would be
        // undefined, so the check is skipped there.
        if (GetNumBitsFromControlWord(code.controlWord) < 64) {
            EXPECT_EQ(code.bitfield >> GetNumBitsFromControlWord(code.controlWord), 0u);
        }
    }
}

// A row error equal to the threshold does not pass: at exactly the one-bit error every row widens
// to two bits, and only one float step above it do the rows stay at one bit.
TEST(LumaBlocks, RowErrorMustBeStrictlyBelowTheThreshold)
{
    const float row[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    const float lo = 0.0f;
    const float hi = 4095.0f * (1.0f / 4095.0f);
    const float oneBitError = EvalEncodeLumaRow(row, lo, hi, 1).error;
    ASSERT_GT(oneBitError, EvalEncodeLumaRow(row, lo, hi, 2).error);

    Block block;
    fillRows(block, row);
    const uint32_t atThreshold = EncodeLumaBlock(block, oneBitError).controlWord;
    const uint32_t justAbove = EncodeLumaBlock(block, std::nextafter(oneBitError, 2.0f)).controlWord;
    for (uint32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(lumaRowBitsPerPixel(atThreshold, r), 2u);
        EXPECT_EQ(lumaRowBitsPerPixel(justAbove, r), 1u);
    }
}

TEST(LumaBlocks, RowCodeOfEachWidth)
{
    const float row[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    const float hi = 4095.0f * (1.0f / 4095.0f);
    // Indices 0 0 1 1 / 0 1 2 3 / 0 2 5 7, column 0 lowest.
    EXPECT_EQ(EvalEncodeLumaRow(row, 0.0f, hi, 1).packed, 0b1100u);
    // At two bits 0.3 x 3 = 0.9 rounds to 1 and 0.7 x 3 = 2.1 rounds to 2, so the indices 0 1 2 3
    // pack as 0xE4.
    EXPECT_EQ(EvalEncodeLumaRow(row, 0.0f, hi, 2).packed, 0xE4u);
    // At three bits 0.3 x 7 = 2.1 gives 2 and 0.7 x 7 = 4.9 gives 5, three bits each.
    EXPECT_EQ(EvalEncodeLumaRow(row, 0.0f, hi, 3).packed, 0u | 2u << 3 | 5u << 6 | 7u << 9);
    // Indices 0 0 1 1 rebuild the row as 0 0 1 1, missing 0.3 and 0.7 by 0.3 each: the error is
    // the sum of absolute differences, 0.6.
    EXPECT_NEAR(EvalEncodeLumaRow(row, 0.0f, hi, 1).error, 0.6f, 1e-6f);
}

TEST(LumaBlocks, EmptyRangeGivesIndexZero)
{
    // Values off the single level (as after quantising a nearly flat block) would divide by zero.
    const float row[4] = {0.2f, 0.3f, 0.25f, 0.9f};
    // lo and hi are the same level, and every value maps to index 0 at one, two and three bits,
    // however far it lies from that level.
    const float level = 1024.0f * (1.0f / 4095.0f);
    for (uint32_t b = 1; b <= 3; ++b)
        EXPECT_EQ(EvalEncodeLumaRow(row, level, level, b).packed, 0u) << b;
}

// Runs the block kernel over a whole picture, one invocation per position of a grid one block
// larger than needed (those must do nothing).
struct LumaGrids {
    Texture controlWords;
    // Each block's 64-bit bitfield, read back as the x and y words of a texel.
    Texture bitfields;
};

// Runs at a fixed threshold of 0.005 with a layout that has alpha; gridX and gridY set both the
// texture sizes and the positions run, so a grid larger than the block count probes positions that
// must write nothing.
LumaGrids encodeLuma(const codec_test::Picture& picture, uint32_t gridX, uint32_t gridY)
{
    Texture input;
    codec_test::uploadPicture(picture, input);
    LumaGrids grids{Texture(gridX, gridY, metal::PixelFormat::R32Uint),
                    Texture(gridX, gridY, metal::PixelFormat::RG32Uint)};
    const auto layout = codedFrameLayout(picture.width, picture.height, true);
    EncodeCB cb = makeEncodeCB(*layout);
    cb.ErrorThreshold = 0.005f;
    // Every byte is 0xEE, so a texel no invocation wrote reads 0xEEEEEEEE; the bitfields keep what
    // the texture was made with.
    std::fill(grids.controlWords.texels.begin(), grids.controlWords.texels.end(), 0xEE);
    for (uint32_t y = 0; y < gridY; ++y)
        for (uint32_t x = 0; x < gridX; ++x)
            CS_EncodeLumaBlocks(cb, input.view, grids.controlWords.view, grids.bitfields.view, {x, y});
    return grids;
}

TEST(LumaBlocks, EdgeBlocksRepeatTheLastColumnAndRow)
{
    // 5 x 5: the second block column reads pixel column 4 four times, likewise for rows.
    const auto pixel = [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {uint8_t(x * 50 + y * 7), uint8_t(y * 40), uint8_t(x * y * 9), 255};
    };
    const auto picture = codec_test::makePicture(5, 5, pixel);
    // The 8 x 8 picture clamps its coordinates to 4, so it holds in full what the 5 x 5 one should
    // read past its edge.
    const auto extended = codec_test::makePicture(8, 8, [&](uint32_t x, uint32_t y) {
        return pixel(std::min(x, 4u), std::min(y, 4u));
    });
    const LumaGrids edge = encodeLuma(picture, 3, 3);
    const LumaGrids full = encodeLuma(extended, 2, 2);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            EXPECT_EQ(edge.controlWords.texel(x, y).x, full.controlWords.texel(x, y).x) << x << "," << y;
            EXPECT_EQ(edge.bitfields.texel(x, y).x, full.bitfields.texel(x, y).x);
            EXPECT_EQ(edge.bitfields.texel(x, y).y, full.bitfields.texel(x, y).y);
        }
    // Positions beyond the 2 x 2 blocks wrote nothing.
    EXPECT_EQ(edge.controlWords.texel(2, 0).x, 0xEEEEEEEEu);
    EXPECT_EQ(edge.controlWords.texel(0, 2).x, 0xEEEEEEEEu);
}

TEST(LumaBlocks, LumaIsTheWeightedSumOfRedGreenAndBlue)
{
    // Pure primaries in one block: Y = 0.299 (red), 0.587 (green), 0.114 (blue), 0 (black).
    const auto picture = codec_test::makePicture(4, 4, [](uint32_t x, uint32_t) -> std::array<uint8_t, 4> {
        // Columns 0, 1 and 2 are pure red, green and blue and column 3 black, every row alike.
        const uint8_t r = x == 0 ? 255 : 0, g = x == 1 ? 255 : 0, b = x == 2 ? 255 : 0;
        return {r, g, b, 255};
    });
    const LumaGrids grids = encodeLuma(picture, 1, 1);
    const uint32_t controlWord = grids.controlWords.texel(0, 0).x;
    // The black column sets the minimum; green, the largest weight, sets the maximum.
    EXPECT_EQ(lumaControlMin(controlWord), 0u);
    EXPECT_EQ(lumaControlMax(controlWord), 2404u);  // 0.587 x 4095 + 0.5 = 2404.2
}

} // namespace
