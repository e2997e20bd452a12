/*
 * Tests the chroma block coder and its hierarchy kernel. Endpoint choice rests on
 * GetFurthestChroma, which picks the sample farthest from a reference with ties going to the
 * lowest index. EncodeChromaRow picks 2-bit indices with a carried residual, EncodeChromaBlock
 * quantises the endpoints, and DecodeChromaBlock interpolates between them.
 * CS_EncodeChromaBlocksHierarchy writes one leaf per level cell: endpoint word, index word, 0 and
 * a good flag. The flag is 1 only when MeasureChromaError is strictly below cb.ErrorThreshold.
 */
#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/chroma_hierarchy.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::Texture;

void expectChroma(Chroma actual, Chroma expected)
{
    EXPECT_EQ(actual.u, expected.u);
    EXPECT_EQ(actual.v, expected.v);
}

// A block of sixteen identical samples except one, with the endpoints chooseChromaEndpoints should
// return.
struct EndpointCase {
    const char* name;
    Chroma common;       // every sample but one
    uint32_t odd;        // the sample that differs
    Chroma oddValue;
    Chroma a, b;
};

// With every sample equal, both endpoints are that value.
const EndpointCase kEndpoints[] = {
    {"uniform", {0.3f, 0.6f}, 0, {0.3f, 0.6f}, {0.3f, 0.6f}, {0.3f, 0.6f}},
    // e1 = (0.8, 0.6), e2 = sample 0; equal lengths make e2 endpoint A.
    {"equal lengths", {0.6f, 0.8f}, 5, {0.8f, 0.6f}, {0.6f, 0.8f}, {0.8f, 0.6f}},
    // B is the longer of e1 and e2, whichever was found first.
    {"longer first", {0.2f, 0.2f}, 3, {0.9f, 0.9f}, {0.2f, 0.2f}, {0.9f, 0.9f}},
    {"longer second", {0.9f, 0.9f}, 3, {0.2f, 0.2f}, {0.2f, 0.2f}, {0.9f, 0.9f}},
};

TEST(ChromaHierarchy, ChoosesEndpoints)
{
    for (const EndpointCase& c : kEndpoints) {
        SCOPED_TRACE(c.name);
        Chroma samples[16];
        for (auto& s : samples)
            s = c.common;
        samples[c.odd] = c.oddValue;
        const ChromaEndpointPair pair = chooseChromaEndpoints(samples);
        expectChroma(pair.a, c.a);
        expectChroma(pair.b, c.b);
    }
}

TEST(ChromaHierarchy, FirstOfEquallyFarSamplesWins)
{
    Chroma samples[16];
    for (auto& s : samples)
        s = {0.5f, 0.5f};
    samples[2] = {0.5f, 0.75f};
    samples[7] = {0.75f, 0.5f};
    // From sample 0, samples 2 and 7 are both 0.25 away; the lower index wins.
    EXPECT_EQ(GetFurthestChroma(samples, samples[0]), 2u);
    // From sample 2, sample 7 is about 0.354 away, farther than the 0.25 of the rest.
    EXPECT_EQ(GetFurthestChroma(samples, samples[2]), 7u);
    samples[2] = samples[0];
    samples[7] = samples[0];
    // With all distances zero, the first sample is returned.
    EXPECT_EQ(GetFurthestChroma(samples, samples[0]), 0u);
}

TEST(ChromaHierarchy, RowIndicesBreakTiesUpwardAndCarryTheResidual)
{
    // Palette entries lie 0.25 apart along U; indices pack two bits per sample, sample i at bits
    // 2i.
    const Chroma palette[4] = {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}};
    struct Case {
        Chroma row[4];
        uint32_t indices;
    } const cases[] = {
        // 0.125 halfway between P0 and P1 takes 1 and carries -0.125; 0.5 - 0.125 is halfway between
        // P1 and P2; 0.75 - 0.125 between P2 and P3; 0 - 0.125 clamps to 0.
        {{{0.125f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}, {0.0f, 0.0f}}, 1u | 2u << 2 | 3u << 4 | 0u << 6},
        // On the palette entries exactly: no residual.
        {{{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}}, 0xE4u},
        // A residual of 0.1 below P3 moves the next value from P2 towards P1 (0.4 - 0.1 = 0.3).
        {{{0.65f, 0.0f}, {0.4f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, 3u | 1u << 2},
    };
    // Without the carry, 0.4 in the third case would take P2 (0.1 away) rather than P1.
    for (const auto& c : cases)
        EXPECT_EQ(EncodeChromaRow(c.row, palette), c.indices);
}

TEST(ChromaHierarchy, QuantisedEndpointsBracketTheSamples)
{
    struct Case {
        Chroma value;
        uint32_t endpointWord;
    } const cases[] = {
        // U = V = 0.5 (a grey): A one step down (127), B one step up (128).
        {{0.5f, 0.5f}, 0x80807F7Fu},
        // A component at 1.0 cannot go up: both endpoints hold 255.
        {{1.0f, 0.2f}, 0x34FF33FFu},
        {{0.0f, 0.0f}, 0x01010000u},
    };
    for (const auto& c : cases) {
        Chroma samples[4][4];
        for (auto& row : samples)
            for (auto& s : row)
                s = c.value;
        // Endpoint bytes from low to high are A's U, A's V, B's U, B's V; for 0.2, 0.2 x 255 = 51
        // gives A 0x33 and B 0x34.
        EXPECT_EQ(EncodeChromaBlock(samples).endpointWord, c.endpointWord);
    }
}

TEST(ChromaHierarchy, DecodedLeafInterpolatesBetweenEndpointsInThirds)
{
    ChromaLeaf leaf;
    // Endpoint A is (0, 1) and B is (1, 0) in U, V.
    leaf.endpointWord = makeChromaEndpointWord({0, 255, 255, 0});
    leaf.indexWord = 0xE4u;  // row 0: indices 0 1 2 3; rows 1 to 3: 0
    Chroma grid[4][4];
    DecodeChromaBlock(leaf, grid);
    expectChroma(grid[0][0], {0.0f, 1.0f});
    expectChroma(grid[0][3], {1.0f, 0.0f});
    // Index 1 weighs A by two thirds and B by one third: U = 1/3, V = 2/3.
    EXPECT_NEAR(grid[0][1].u, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(grid[0][2].v, 1.0f / 3.0f, 1e-6f);
    expectChroma(grid[3][3], {0.0f, 1.0f});
}

codec_test::Picture colourfulPicture(uint32_t width, uint32_t height)
{
    // Colours vary per pixel in all three channels so a block has real chroma error; sizes up to
    // 16 x 16 stay inside 0 to 255.
    return codec_test::makePicture(width, height, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {uint8_t(40 + x * 13), uint8_t(200 - y * 11), uint8_t((x * y * 7) & 0xFF), 255};
    });
}

TEST(ChromaHierarchy, LeafIsGoodOnlyWhenTheErrorIsStrictlyBelowTheThreshold)
{
    for (uint32_t step : {1u, 2u, 4u}) {
        SCOPED_TRACE(step);
        const auto picture = colourfulPicture(4 * step, 4 * step);
        Texture input;
        codec_test::uploadPicture(picture, input);
        // The level texture holds a single cell as four 32-bit words.
        Texture level(1, 1, metal::PixelFormat::RGBA32Uint);
        EncodeCB cb = makeEncodeCB(*codedFrameLayout(picture.width, picture.height, true));

        // A threshold of 1.0 must pass this block; the assertion below ensures the error is not
        // zero, so the equality check later is meaningful.
        cb.ErrorThreshold = 1.0f;
        CS_EncodeChromaBlocksHierarchy(cb, step, input.view, level.view, {0, 0});
        const metal::uint4 cell = level.texel(0, 0);
        const ChromaLeaf leaf{cell.x, cell.y};
        const float error = MeasureChromaError(leaf, input.view, picture.width, picture.height, 0, 0, step);
        ASSERT_GT(error, 0.0f);
        EXPECT_EQ(cell.z, 0u);
        EXPECT_EQ(cell.w, 1u);

        // A threshold equal to the error fails and the next float above it passes, pinning the
        // comparison as strict.
        cb.ErrorThreshold = error;
        CS_EncodeChromaBlocksHierarchy(cb, step, input.view, level.view, {0, 0});
        EXPECT_EQ(level.texel(0, 0).w, 0u);
        cb.ErrorThreshold = std::nextafter(error, 1.0f);
        CS_EncodeChromaBlocksHierarchy(cb, step, input.view, level.view, {0, 0});
        EXPECT_EQ(level.texel(0, 0).w, 1u);
    }
}

TEST(ChromaHierarchy, SamplesEveryStepPixelsAndRepeatsTheEdges)
{
    // 10 x 7 at step 4: sample (r, c) is pixel (min(4c, 9), min(4r, 6)).
    const auto picture = colourfulPicture(10, 7);
    Texture input;
    codec_test::uploadPicture(picture, input);
    Chroma samples[4][4];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            // Sample (3, 3) reads pixel (9, 6), the bottom-right corner; (2, 3) reads (8, 6).
            const YUV yuv = RGBToYUV(input.view.read({std::min(4 * c, 9u), std::min(4 * r, 6u)}));
            samples[r][c] = {yuv.u, yuv.v};
        }
    const ChromaLeaf expected = EncodeChromaBlock(samples);

    Texture level(2, 2, metal::PixelFormat::RGBA32Uint);
    // 0xEE fill makes any write to a cell outside the level's grid visible.
    std::fill(level.texels.begin(), level.texels.end(), 0xEE);
    const EncodeCB cb = makeEncodeCB(*codedFrameLayout(10, 7, true));
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            CS_EncodeChromaBlocksHierarchy(cb, 4, input.view, level.view, {x, y});
    EXPECT_EQ(level.texel(0, 0).x, expected.endpointWord);
    EXPECT_EQ(level.texel(0, 0).y, expected.indexWord);
    // The level's grid is one cell: the other positions wrote nothing.
    EXPECT_EQ(level.texel(1, 0).x, 0xEEEEEEEEu);
    EXPECT_EQ(level.texel(0, 1).w, 0xEEEEEEEEu);
}

TEST(ChromaHierarchy, ColourModelUsesTheSinglePrecisionConstants)
{
    // Pure blue: Y = 0.114, U = 0.56422025 x 0.886 + 0.5, V = 0.7130081 x -0.114 + 0.5.
    const YUV blue = RGBToYUV({0.0f, 0.0f, 1.0f, 1.0f});
    // Exact equality holds because the luma weights sum to 0.114 for pure blue with no rounding in
    // single precision.
    EXPECT_EQ(blue.y, 0.114f);
    EXPECT_NEAR(blue.u, 0.99990f, 1e-5f);
    EXPECT_NEAR(blue.v, 0.41872f, 1e-5f);
    const YUV white = RGBToYUV({1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(white.y, 1.0f);
    EXPECT_EQ(white.u, 0.5f);
    EXPECT_EQ(white.v, 0.5f);
}

} // namespace
