// Whole pictures through the registry's encoder and decoder jobs, handed over in every host format
// at every quality, with and without alpha, and copied out in every format a decoder writes.

#include "tests/codec/codec_jobs_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace codec_test;

constexpr uint32_t kWidth = 96;
constexpr uint32_t kHeight = 64;
constexpr int kQualities = 5;

// One flat colour per chroma block (16 x 16 pixels): greys, primaries, pastels and darks, with
// transparent, opaque and partly transparent blocks.
Picture flatColourPicture()
{
    static const std::array<uint8_t, 4> kColours[] = {
        {0, 0, 0, 255},     {255, 255, 255, 255}, {128, 128, 128, 128}, {255, 0, 0, 255},  {0, 255, 0, 0},
        {0, 0, 255, 255},   {255, 255, 0, 200},   {0, 255, 255, 255},   {255, 0, 255, 17}, {30, 60, 90, 255},
        {200, 150, 100, 0}, {1, 2, 3, 255},       {254, 253, 252, 255}, {77, 77, 200, 99}, {12, 240, 130, 255},
        {160, 32, 240, 255}, {90, 90, 90, 1},     {250, 128, 114, 255}, {0, 100, 0, 254},  {255, 215, 0, 255},
        {70, 130, 180, 60}, {139, 69, 19, 255},   {240, 248, 255, 255}, {47, 79, 79, 128},
    };
    return makePicture(kWidth, kHeight, [](uint32_t x, uint32_t y) {
        return kColours[(y / 16 * (kWidth / 16) + x / 16) % std::size(kColours)];
    });
}

// Smooth ramps in every channel, alpha too unless the picture is opaque.
Picture gradientPicture(bool opaque)
{
    return makePicture(kWidth, kHeight, [opaque](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {uint8_t(x * 255 / (kWidth - 1)), uint8_t(y * 255 / (kHeight - 1)),
                uint8_t((x + y) * 255 / (kWidth + kHeight - 2)), uint8_t(opaque ? 255 : 255 - y * 3)};
    });
}

// Luma detail at several frequencies over slowly changing colours, as in photographs: ripples,
// fine stripes and a little noise. Alpha has a soft edge and ripples unless the picture is opaque.
Picture texturedPicture(bool opaque)
{
    return makePicture(kWidth, kHeight, [opaque](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        uint32_t noise = (x * 73856093u) ^ (y * 19349663u);
        noise = (noise ^ (noise >> 13)) * 0x5bd1e995u;
        noise ^= noise >> 15;
        const double detail = 40 * std::sin(x * 0.9) * std::sin(y * 0.7) + ((x / 3 + y / 2) % 2 ? 20 : -20) +
                              double(noise % 13) - 6;
        const auto channel = [](double value) { return uint8_t(std::clamp(value, 0.0, 255.0)); };
        const double edge = 255 - 4.0 * std::hypot(double(x) - 48, double(y) - 32) + 20 * std::sin(x * 0.5);
        return {channel(80 + 100.0 * x / kWidth + detail), channel(150 - 60.0 * y / kHeight + detail),
                channel(60 + 40 * std::sin(x * 0.05 + y * 0.08) + detail), opaque ? uint8_t(255) : channel(edge)};
    });
}

std::string formatName(unsigned format)
{
    char name[16];
    std::snprintf(name, sizeof name, "0x%05X", format);
    return name;
}

using DecodedPictures = std::array<std::vector<std::array<double, 4>>, kDecodeHostFormats.size()>;

class CodecRoundTrip : public testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < kDecodeHostFormats.size(); ++i)
            decoders_[i] = makeDecoder(kWidth, kHeight, kDecodeHostFormats[i])->create();
    }

    // The picture through a new job of quality and alpha, handed over in the parameter's format;
    // answers it as each decode format gives it back. The decoder jobs serve every frame.
    DecodedPictures roundTrip(const Picture& picture, int quality, CodecAlpha alpha)
    {
        const EncoderPtr encoder = makeEncoder(picture.width, picture.height, GetParam(), quality, alpha);
        const std::vector<uint8_t> sample = encodeSample(*encoder->create(), picture, GetParam());
        DecodedPictures decoded;
        for (size_t i = 0; i < kDecodeHostFormats.size(); ++i)
            decoded[i] = decodeSample(*decoders_[i], sample, picture.width, picture.height, kDecodeHostFormats[i]);
        return decoded;
    }

    std::array<std::unique_ptr<DecoderJob>, kDecodeHostFormats.size()> decoders_;
};

// Without alpha every pixel comes back opaque, whatever the picture's alpha.
TEST_P(CodecRoundTrip, FlatColoursComeBackWithinOneStep)
{
    const Picture picture = flatColourPicture();
    // One 8-bit step, and the 16-bit format's truncation on the way out.
    constexpr double kTolerance = 1.0 / 255 + 1.0 / 32768;
    for (int quality = 1; quality <= kQualities; ++quality)
        for (CodecAlpha alpha : {kCodecAlphaNone, kCodecAlphaPresent}) {
            auto reference = unitPixels(picture);
            if (alpha == kCodecAlphaNone)
                for (auto& pixel : reference)
                    pixel[3] = 1.0;
            const auto decoded = roundTrip(picture, quality, alpha);
            for (size_t f = 0; f < decoded.size(); ++f) {
                double worst = 0;
                for (size_t i = 0; i < reference.size(); ++i)
                    for (size_t c = 0; c < 4; ++c)
                        worst = std::max(worst, std::abs(decoded[f][i][c] - reference[i][c]));
                EXPECT_LE(worst, kTolerance) << "quality " << quality << " alpha " << alpha << " out "
                                             << formatName(kDecodeHostFormats[f]);
            }
        }
}

// Floors a few dB below what the codec measured on these pictures (the same in every format):
// gradient 35.3, 35.7, 40.6, 45.6, 45.9 dB at qualities 1 to 5, textured 35.6, 37.4, 40.1, 41.2,
// 41.2 dB; alpha 94.5 dB (gradient) and 47.0 dB (textured) at every quality.
TEST_P(CodecRoundTrip, GradientAndTexturedPicturesReachTheirFloors)
{
    struct Case {
        const char* name;
        bool textured;
        std::array<double, kQualities> colourFloors;
        double alphaFloor;
    };
    const Case cases[] = {
        {"gradient", false, {33, 33, 38, 43, 43}, 90},
        {"textured", true, {33, 35, 38, 39, 39}, 45},
    };
    for (const Case& c : cases)
        for (CodecAlpha alpha : {kCodecAlphaNone, kCodecAlphaPresent}) {
            const Picture picture = c.textured ? texturedPicture(alpha == kCodecAlphaNone)
                                               : gradientPicture(alpha == kCodecAlphaNone);
            const auto reference = unitPixels(picture);
            std::array<double, kQualities> colour{};
            for (int quality = 1; quality <= kQualities; ++quality) {
                const auto decoded = roundTrip(picture, quality, alpha);
                colour[size_t(quality - 1)] = 99;
                for (size_t f = 0; f < decoded.size(); ++f) {
                    const std::string where = std::string(c.name) + " alpha " + std::to_string(alpha) +
                                              " quality " + std::to_string(quality) + " out " +
                                              formatName(kDecodeHostFormats[f]);
                    const double measured = psnr(reference, decoded[f]);
                    EXPECT_GE(measured, c.colourFloors[size_t(quality - 1)]) << where;
                    EXPECT_GE(psnr(reference, decoded[f], 3, 3), c.alphaFloor) << where;
                    colour[size_t(quality - 1)] = std::min(colour[size_t(quality - 1)], measured);
                }
            }
            EXPECT_GT(colour[kQualities - 1], colour[0] + 3) << c.name << " alpha " << alpha;
        }
}

INSTANTIATE_TEST_SUITE_P(HostFormats, CodecRoundTrip, testing::ValuesIn(kEncodeHostFormats),
                         [](const testing::TestParamInfo<unsigned>& info) { return formatName(info.param); });

} // namespace
