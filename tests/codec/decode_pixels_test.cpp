// The per-pixel arithmetic of the second decode pass: bit windows of luma rows, chroma samples and
// their extended grid, interpolation inside leaves of each size, colour conversion and rounding.

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/decode_pixels.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using namespace tessaro::kernels::decode;

uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

TEST(DecodeLuma, IndicesComeFromEachRowsWindowForEveryMixOfBitDepths)
{
    // Every combination of 1 to 4 bits per row, with indices packed row after row from bit 0;
    // rows starting at or beyond bit 32 come from the high word, rows across it from both.
    uint32_t state = 7;
    for (uint32_t combination = 0; combination < 256; ++combination) {
        const uint32_t bits[4] = {(combination & 3) + 1, ((combination >> 2) & 3) + 1, ((combination >> 4) & 3) + 1,
                                  (combination >> 6) + 1};
        const uint32_t controlWord = makeLumaControlWord(0, 4095, bits);
        uint32_t indices[4][4];
        uint64_t bitfield = 0;
        uint32_t offset = 0;
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) {
                indices[r][c] = nextRandom(state) & ((1u << bits[r]) - 1);
                bitfield |= uint64_t(indices[r][c]) << offset;
                offset += bits[r];
            }
        // Bits past the block belong to the next block: they must not leak into any index.
        if (offset < 64)
            bitfield |= ~uint64_t(0) << offset;
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                ASSERT_EQ(lumaIndex(controlWord, lowWord(bitfield), highWord(bitfield), r, c), indices[r][c])
                    << "bits " << bits[0] << bits[1] << bits[2] << bits[3] << " row " << r << " column " << c;
    }
}

TEST(DecodeLuma, ValuesSpanTheBlocksRange)
{
    struct Case {
        const char* name;
        uint32_t qmin, qmax;
        uint32_t bits;
    };
    const Case cases[] = {{"full range, 1 bit", 0, 4095, 1}, {"full range, 2 bits", 0, 4095, 2},
                          {"narrow, 3 bits", 1000, 1100, 3}, {"narrow, 4 bits", 2055, 2071, 4},
                          {"flat", 2056, 2056, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t bits[4] = {c.bits, c.bits, c.bits, c.bits};
        const uint32_t controlWord = makeLumaControlWord(c.qmin, c.qmax, bits);
        // Row 0 holds index 0 and the top index, row 1 a middle index.
        const uint32_t top = (1u << c.bits) - 1;
        const uint64_t bitfield = uint64_t(top) << c.bits | uint64_t(1) << (4 * c.bits);
        float luma[4][4];
        DecodeLumaBlock(controlWord, lowWord(bitfield), highWord(bitfield), luma);
        const float lo = float(c.qmin) * kInv4095;
        const float hi = float(c.qmax) * kInv4095;
        EXPECT_EQ(luma[0][0], lo);
        EXPECT_FLOAT_EQ(luma[0][1], hi);
        if (c.bits > 1 && c.qmin < c.qmax) {
            EXPECT_GT(luma[1][0], lo);
            EXPECT_LT(luma[1][0], hi);
            EXPECT_NEAR(luma[1][0], lo + (hi - lo) / float(top), 1e-7f);
        }
    }

    // min = max: that luma everywhere, whatever the indices.
    const uint32_t four[4] = {4, 4, 4, 4};
    float luma[4][4];
    DecodeLumaBlock(makeLumaControlWord(300, 300, four), 0x89ABCDEFu, 0x01234567u, luma);
    for (const auto& row : luma)
        for (float value : row)
            EXPECT_EQ(value, 300.0f * kInv4095);
}

TEST(DecodeChroma, EachSampleTakesTheIndexAtItsBits)
{
    const uint32_t endpoints = makeChromaEndpointWord({0, 255, 255, 0});  // U rises, V falls
    Chroma plain[4][4];
    DecodeChromaBlock(endpoints, 0, plain);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            for (uint32_t k = 1; k < 4; ++k) {
                Chroma samples[4][4];
                DecodeChromaBlock(endpoints, k << (8 * r + 2 * c), samples);
                for (uint32_t rr = 0; rr < 4; ++rr)
                    for (uint32_t cc = 0; cc < 4; ++cc) {
                        const bool target = rr == r && cc == c;
                        ASSERT_EQ(samples[rr][cc].u == plain[rr][cc].u, !target) << r << c << k;
                    }
                EXPECT_NEAR(samples[r][c].u, float(k) / 3.0f, 1e-6f);
                EXPECT_NEAR(samples[r][c].v, 1.0f - float(k) / 3.0f, 1e-6f);
            }
    // Index 0 is endpoint A exactly, index 3 endpoint B to within rounding.
    Chroma samples[4][4];
    DecodeChromaBlock(makeChromaEndpointWord({17, 200, 90, 3}), 0x000000C0u, samples);
    EXPECT_EQ(samples[0][0].u, 17.0f * kInv255);
    EXPECT_EQ(samples[0][0].v, 200.0f * kInv255);
    EXPECT_FLOAT_EQ(samples[0][3].u, 90.0f * kInv255);
    EXPECT_FLOAT_EQ(samples[0][3].v, 3.0f * kInv255);
}

// Samples whose values are exact binary fractions: sample (r, c) = (c / 4, r / 8), so that every
// interpolation and extrapolation below is exact.
void linearSamples(Chroma (&samples)[4][4])
{
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            samples[r][c] = {float(c) / 4.0f, float(r) / 8.0f};
}

TEST(DecodeChroma, ExtendedGridRepeatsTheLastColumnAndExtrapolatesTheLastRow)
{
    Chroma samples[4][4];
    linearSamples(samples);
    samples[3][3] = {0.875f, 0.5f};  // a bend in the corner, where the encoder's corner rule differs
    Chroma grid[5][5];
    extendChromaGrid(samples, grid);
    for (uint32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(grid[r][4].u, grid[r][3].u) << r;
        EXPECT_EQ(grid[r][4].v, grid[r][3].v) << r;
    }
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(grid[4][c].u, float(c) / 4.0f) << c;
        EXPECT_EQ(grid[4][c].v, 0.5f) << c;
    }
    // Column 3 and the corner: 2 x (3, 3) - (2, 3) = (1.0, 0.75); the mean of the corner's
    // neighbours would give (0.9375, 0.625).
    EXPECT_EQ(grid[4][3].u, 1.0f);
    EXPECT_EQ(grid[4][3].v, 0.75f);
    EXPECT_EQ(grid[4][4].u, 1.0f);
    EXPECT_EQ(grid[4][4].v, 0.75f);
}

TEST(DecodeChroma, InterpolationBetweenSamplesForEveryLeafSide)
{
    Chroma samples[4][4];
    linearSamples(samples);
    Chroma grid[5][5];
    extendChromaGrid(samples, grid);
    // Pixel (x, y) of a leaf whose samples lie s pixels apart sees U = min(x / s, 3) / 4 (column 4
    // repeats column 3) and V = (y / s) / 8 (row 4 continues the rows' slope).
    for (uint32_t level = 0; level < kChromaLeafLevels; ++level) {
        const uint32_t spacing = 1u << level;
        for (uint32_t py = 0; py < 4 * spacing; py += 2)
            for (uint32_t px = 0; px < 4 * spacing; px += 2) {
                Chroma pixels[2][2];
                ReadInterpolateChroma2(grid, px, py, level, pixels);
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        const float x = float(px + dx) / float(spacing);
                        const float y = float(py + dy) / float(spacing);
                        ASSERT_EQ(pixels[dy][dx].u, std::fmin(x, 3.0f) / 4.0f)
                            << "level " << level << " pixel " << px + dx << "," << py + dy;
                        ASSERT_EQ(pixels[dy][dx].v, y / 8.0f)
                            << "level " << level << " pixel " << px + dx << "," << py + dy;
                    }
            }
    }
}

TEST(DecodeColour, NeutralChromaGivesGreyAndTheConversionInvertsTheColourModel)
{
    for (float y : {0.0f, 0.25f, 1.0f}) {
        const RGB rgb = YUVToRGB(y, 0.5f, 0.5f);
        EXPECT_EQ(rgb.r, y);
        EXPECT_EQ(rgb.g, y);
        EXPECT_EQ(rgb.b, y);
    }
    const metal::float4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.2f, 0.7f, 0.4f, 1}, {1, 1, 0, 1}};
    for (const metal::float4& colour : colours) {
        const YUV yuv = RGBToYUV(colour);
        const RGB rgb = YUVToRGB(yuv.y, yuv.u, yuv.v);
        EXPECT_NEAR(rgb.r, colour.x, 0.001f);
        EXPECT_NEAR(rgb.g, colour.y, 0.001f);
        EXPECT_NEAR(rgb.b, colour.z, 0.001f);
    }
}

TEST(DecodeColour, ChannelsRoundToEightBitStepsStoredAsMultiplesOf257)
{
    codec_test::Texture texel(1, 1, metal::PixelFormat::RGBA16Unorm);
    const auto store = [&](float value) {
        texel.view.write(metal::float4{roundTo8Bits(value), 0, 0, 0}, metal::uint2{0, 0});
        uint16_t stored;
        std::memcpy(&stored, texel.texels.data(), 2);
        return stored;
    };
    for (uint32_t k = 0; k < 256; ++k) {
        ASSERT_EQ(store(float(k) / 255.0f), 257 * k) << k;
        ASSERT_EQ(store((float(k) + 0.49f) / 255.0f), 257 * k) << k;
    }
    EXPECT_EQ(store(0.5f / 255.0f), 257u);  // a tie rounds up
    EXPECT_EQ(store(-0.3f), 0u);
    EXPECT_EQ(store(1.2f), 65535u);
    EXPECT_EQ(store(YUVToRGB(0.9f, 0.5f, 1.0f).r), 65535u);  // high V drives red past 1
}

TEST(DecodeAlpha, PixelsTakeTheirIndexAndTheEndsComeBackExactly)
{
    // Pixel j's index at bits 16 + 3j.
    uint32_t indices[kAlphaSubBlocks];
    for (uint32_t j = 0; j < kAlphaSubBlocks; ++j)
        indices[j] = j % 8;
    const uint64_t payload = makeAlphaPayload(0, 255, indices);
    for (uint32_t j = 0; j < kAlphaSubBlocks; ++j)
        EXPECT_NEAR(decodeAlphaPixel(payload, j), float(j % 8) / 7.0f, 1e-6f) << j;

    // Index 0 and 7 round back to the payload's min and max bytes, for every pair.
    uint32_t ends[kAlphaSubBlocks] = {0, 7};
    for (uint32_t mn = 0; mn < 256; ++mn)
        for (uint32_t mx = 0; mx < 256; ++mx) {
            const uint64_t p = makeAlphaPayload(mn, mx, ends);
            ASSERT_EQ(std::floor(roundTo8Bits(decodeAlphaPixel(p, 0)) * 255.0f + 0.5f), float(mn)) << mn << " " << mx;
            ASSERT_EQ(std::floor(roundTo8Bits(decodeAlphaPixel(p, 1)) * 255.0f + 0.5f), float(mx)) << mn << " " << mx;
        }
}

} // namespace
