// Pictures through the encode kernels and back through the decode kernels: what comes back, how
// close it is at each quality, and that the decode passes read the frame the way the encoder laid
// it out.

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_reader.h"
#include "codec/kernels/decode_blocks.h"
#include "codec/kernels/decode_cb.h"
#include "codec/kernels/decode_pixels.h"
#include "tests/codec/decode_chain.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace tessaro;
using codec_test::ChainSettings;
using codec_test::DecodedFrame;
using codec_test::DecodeSettings;
using codec_test::EncodedFrame;
using codec_test::GroupOrder;
using codec_test::Picture;

// Thresholds of qualities 1 to 5: luma value x 0.1, chroma value x 1/64, in single precision.
ChainSettings qualitySettings(int quality, bool hasAlpha = true)
{
    const float lumaValues[5] = {0.35f, 0.25f, 0.15f, 0.05f, 0.002f};
    const float chromaValues[5] = {1.4f, 1.0f, 0.6f, 0.2f, 0.005f};
    ChainSettings settings;
    settings.hasAlpha = hasAlpha;
    settings.lumaThreshold = lumaValues[quality - 1] * 0.1f;
    settings.chromaThreshold = chromaValues[quality - 1] * 0.015625f;
    return settings;
}

DecodedFrame roundTrip(const Picture& picture, const ChainSettings& settings,
                       const DecodeSettings& decodeSettings = {})
{
    const EncodedFrame encoded = codec_test::encodeFrame(picture, settings);
    auto decoded = codec_test::decodeFrame(encoded.words(), decodeSettings);
    if (!decoded)
        throw std::runtime_error("frame refused");
    return std::move(*decoded);
}

struct ErrorFigures {
    int maxColour = 0;  // largest difference of R, G or B, in 8-bit steps
    double meanColour = 0;
    int maxAlpha = 0;
    bool multiplesOf257 = true;
};

ErrorFigures measure(const Picture& picture, const DecodedFrame& decoded)
{
    ErrorFigures figures;
    double sum = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const auto original = picture.pixel(x, y);
            const auto back = decoded.pixel(x, y);
            for (int c = 0; c < 4; ++c) {
                figures.multiplesOf257 = figures.multiplesOf257 && back[c] % 257 == 0;
                const int error = std::abs(int(back[c] / 257) - int(original[c]));
                if (c == 3) {
                    figures.maxAlpha = std::max(figures.maxAlpha, error);
                } else {
                    figures.maxColour = std::max(figures.maxColour, error);
                    sum += error;
                }
            }
        }
    figures.meanColour = sum / (3.0 * picture.width * picture.height);
    return figures;
}

Picture gradientPicture(uint32_t width, uint32_t height)
{
    return codec_test::makePicture(width, height, [=](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {uint8_t(255 * x / (width - 1)), uint8_t(255 * y / (height - 1)),
                uint8_t(255 * (x + y) / (width + height - 2)), uint8_t(255 - 200 * y / (height - 1))};
    });
}

Picture gentlePicture(uint32_t width, uint32_t height)
{
    return codec_test::makePicture(width, height, [=](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {uint8_t(40 + x / 2), uint8_t(200 - y / 2), uint8_t(90 + (x + y) / 4), 255};
    });
}

TEST(DecodeRoundTrip, FlatColoursComeBackWithinOneStep)
{
    const std::array<uint8_t, 4> colours[] = {
        {0, 0, 0, 255},     {255, 255, 255, 255}, {128, 128, 128, 0},  {255, 0, 0, 255},  {0, 255, 0, 128},
        {0, 0, 255, 255},   {255, 255, 0, 255},   {0, 255, 255, 1},    {255, 0, 255, 254}, {37, 201, 88, 255},
        {250, 5, 130, 200}, {12, 13, 14, 255},    {243, 242, 241, 255},
    };
    for (int quality = 1; quality <= 5; ++quality)
        for (const auto& colour : colours) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << " colour " << int(colour[0]) << ","
                                            << int(colour[1]) << "," << int(colour[2]) << "," << int(colour[3]));
            const Picture flat = codec_test::makePicture(21, 18, [&](uint32_t, uint32_t) { return colour; });
            const DecodedFrame decoded = roundTrip(flat, qualitySettings(quality));
            const ErrorFigures figures = measure(flat, decoded);
            EXPECT_LE(figures.maxColour, 1);
            // Alpha 0 or 1 is transparent, 254 or 255 opaque; a flat coded alpha keeps its byte.
            const uint16_t alpha = decoded.pixel(20, 17)[3];
            if (colour[3] <= 1 || colour[3] >= 254)
                EXPECT_EQ(alpha, colour[3] <= 1 ? 0u : 65535u);
            else
                EXPECT_EQ(figures.maxAlpha, 0);
        }
}

// Largest and mean differences of R, G and B (8-bit steps) measured at qualities 1 to 5, pinned a
// little above the measured figures (steep: 26, 25, 11, 5, 5 and means 3.13, 2.96, 1.72, 1.02,
// 0.96; gentle: 5, 5, 5, 4, 2 and means 0.88, 0.88, 0.88, 0.54, 0.21).
struct GradientBound {
    int maxSteep;
    double meanSteep;
    int maxGentle;
    double meanGentle;
};
const GradientBound kGradientBounds[5] = {
    {30, 3.5, 6, 1.0}, {29, 3.3, 6, 1.0}, {13, 2.0, 6, 1.0}, {7, 1.2, 5, 0.65}, {7, 1.1, 3, 0.3},
};

TEST(DecodeRoundTrip, GradientsStayWithinTheirMeasuredBounds)
{
    const Picture steep = gradientPicture(96, 64);  // about 2.7 steps per pixel
    const Picture gentle = gentlePicture(160, 96);  // half a step per pixel
    for (int quality = 1; quality <= 5; ++quality) {
        SCOPED_TRACE(testing::Message() << "quality " << quality);
        const GradientBound& bound = kGradientBounds[quality - 1];
        const ErrorFigures s = measure(steep, roundTrip(steep, qualitySettings(quality)));
        const ErrorFigures g = measure(gentle, roundTrip(gentle, qualitySettings(quality)));
        EXPECT_LE(s.maxColour, bound.maxSteep);
        EXPECT_LE(s.meanColour, bound.meanSteep);
        EXPECT_LE(g.maxColour, bound.maxGentle);
        EXPECT_LE(g.meanColour, bound.meanGentle);
        EXPECT_LE(s.maxAlpha, 1);
        EXPECT_TRUE(s.multiplesOf257 && g.multiplesOf257);
    }
}

TEST(DecodeRoundTrip, TransparentAndOpaqueSubBlocksComeBackExactly)
{
    // The test picture mixes fully transparent and fully opaque tiles with coded alpha.
    const Picture picture = codec_test::makeTestPicture(75, 45, 2);
    const DecodedFrame decoded = roundTrip(picture, qualitySettings(4));
    uint32_t checked = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            // The pixel's 4x4 sub-block, edge pixels repeated as the encoder reads them.
            bool allZero = true, allFull = true;
            for (uint32_t r = 0; r < 4; ++r)
                for (uint32_t c = 0; c < 4; ++c) {
                    const uint8_t a = picture.pixel(std::min(x - x % 4 + c, picture.width - 1),
                                                    std::min(y - y % 4 + r, picture.height - 1))[3];
                    allZero = allZero && a == 0;
                    allFull = allFull && a == 255;
                }
            if (!allZero && !allFull)
                continue;
            ++checked;
            ASSERT_EQ(decoded.pixel(x, y)[3], allZero ? 0u : 65535u) << x << "," << y;
        }
    EXPECT_GT(checked, picture.width * picture.height / 4);
}

TEST(DecodeRoundTrip, FrameWithoutAlphaDecodesTheSameColoursOpaque)
{
    const Picture picture = codec_test::makeTestPicture(40, 28, 4);
    const DecodedFrame withAlpha = roundTrip(picture, qualitySettings(3, true));
    const DecodedFrame without = roundTrip(picture, qualitySettings(3, false));
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            auto expected = withAlpha.pixel(x, y);
            expected[3] = 65535;
            ASSERT_EQ(without.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(DecodeRoundTrip, PictureDoesNotDependOnTheOrderOfThreadgroups)
{
    const EncodedFrame encoded = codec_test::encodeFrame(codec_test::makeTestPicture(72, 40, 3), qualitySettings(4));
    DecodeSettings settings;
    const auto forward = codec_test::decodeFrame(encoded.words(), settings);
    settings.order = GroupOrder::Reverse;
    const auto reverse = codec_test::decodeFrame(encoded.words(), settings);
    settings.order = GroupOrder::Parallel;
    const auto parallel = codec_test::decodeFrame(encoded.words(), settings);
    ASSERT_TRUE(forward && reverse && parallel);
    EXPECT_EQ(forward->output.texels, reverse->output.texels);
    EXPECT_EQ(forward->output.texels, parallel->output.texels);
    EXPECT_EQ(forward->bitfields.texels, parallel->bitfields.texels);
}

// The second pass decodes a whole chroma block per group; it must store what its invocations store
// one by one, for every kind of leaf and alpha sub-block, pictures that stop inside their edge
// blocks, and frames damaged at random.
TEST(DecodeRoundTrip, GroupsDecodeAsTheirInvocationsOneByOne)
{
    struct Case {
        uint32_t width, height;
        int quality;
        bool hasAlpha;
    };
    std::mt19937 random(99);
    for (const Case c : {Case{64, 48, 1, true}, Case{37, 29, 5, true}, Case{33, 20, 3, false}, Case{300, 12, 4, true},
                         Case{1, 1, 4, true}}) {
        const EncodedFrame encoded = codec_test::encodeFrame(codec_test::makeTestPicture(c.width, c.height, 8),
                                                             qualitySettings(c.quality, c.hasAlpha));
        for (int damage = 0; damage < 40; ++damage) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " quality " << c.quality << " damage "
                                            << damage);
            std::vector<uint32_t> words(encoded.words().begin(), encoded.words().end());
            // The first round is the frame as it was; then a few bits of the tables and data flip.
            for (int flips = damage == 0 ? 0 : 1 + damage % 3; flips > 0; --flips)
                words[kHeaderWords + random() % (words.size() - kHeaderWords)] ^= 1u << (random() % 32);
            DecodeSettings settings;
            const auto byGroups = codec_test::decodeFrame(words, settings);
            settings.invocationByInvocation = true;
            const auto byInvocations = codec_test::decodeFrame(words, settings);
            ASSERT_TRUE(byGroups && byInvocations);
            ASSERT_EQ(byGroups->output.texels, byInvocations->output.texels);
        }
    }
}

// The first pass finds every block's bits where the encoder put them, and every pixel reads the
// luma index and chroma leaf that an independent walk of the frame finds for it.
TEST(DecodeRoundTrip, PassesReadTheFrameAsItWasLaidOut)
{
    struct Case {
        uint32_t width, height;
        int quality;
    };
    // 300 pixels: 75 blocks per row, past one chunk of 64; quality 1 and 5 for every leaf size.
    for (const Case c : {Case{300, 12, 4}, Case{37, 29, 1}, Case{37, 29, 5}, Case{64, 48, 3}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " quality " << c.quality);
        const EncodedFrame encoded = codec_test::encodeFrame(codec_test::makeTestPicture(c.width, c.height, 6),
                                                             qualitySettings(c.quality));
        const auto decoded = codec_test::decodeFrame(encoded.words());
        ASSERT_TRUE(decoded);
        const CodedFrameLayout& l = encoded.layout;
        for (uint32_t y = 0; y < l.numBlocksY; ++y)
            for (uint32_t x = 0; x < l.numBlocksX; ++x) {
                const uint32_t count = GetNumBitsFromControlWord(encoded.controlWords.texel(x, y).x);
                const uint64_t mask = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
                const metal::uint4 wrote = encoded.bitfields.texel(x, y);
                const metal::uint4 found = decoded->bitfields.texel(x, y);
                ASSERT_EQ(joinWords(found.x, found.y) & mask, joinWords(wrote.x, wrote.y)) << x << "," << y;
            }

        std::vector<uint32_t> words(encoded.words().begin(), encoded.words().end());
        const kernels::DeviceWords frame{std::span<uint32_t>(words)};
        const DecodeCB cb = makeDecodeCB(l);
        const auto reader = CodedFrameReader::open(words);
        ASSERT_TRUE(reader);
        for (uint32_t y = 0; y < l.height; ++y)
            for (uint32_t x = 0; x < l.width; ++x) {
                const auto luma = reader->locateLuma(x, y);
                const auto leaf = reader->locateChromaLeaf(x, y);
                ASSERT_TRUE(luma && leaf);
                const metal::uint4 texel = decoded->bitfields.texel(x / 4, y / 4);
                ASSERT_EQ(kernels::decode::lumaIndex(luma->controlWord, texel.x, texel.y, y % 4, x % 4), luma->index)
                    << x << "," << y;
                const auto found = kernels::decode::locateChromaLeaf(cb, frame, l.chromaBlockIndex(x / 16, y / 16),
                                                                     (x % 16) / 2, (y % 16) / 2);
                ASSERT_EQ(found.leafWord, leaf->leafWord) << x << "," << y;
                ASSERT_EQ(4u << found.level, leaf->side) << x << "," << y;
            }
    }
}

} // namespace
