// One 1080p picture through the registry's jobs, as Premiere Pro exports and imports it: 16-bit
// channels in and out.

#include "tests/codec/codec_jobs_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace codec_test;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

// Broad gradients with ripples of luma detail and an alpha vignette.
Picture hdPicture()
{
    return makePicture(kWidth, kHeight, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        const double detail = 24 * std::sin(x * 0.3) * std::sin(y * 0.2);
        const auto channel = [](double value) { return uint8_t(std::clamp(value, 0.0, 255.0)); };
        return {channel(255.0 * x / kWidth + detail), channel(255.0 * y / kHeight + detail),
                channel(128 + 100 * std::sin((x + y) * 0.01) + detail),
                channel(300 - 0.25 * std::hypot(double(x) - 960, double(y) - 540))};
    });
}

// Measured 49.5 dB in colour and 94.9 dB in alpha at quality 4; the floors are a few dB below.
TEST(CodecRoundTripHd, FullHdPictureComesBack)
{
    const Picture picture = hdPicture();
    const std::vector<uint8_t> sample = encodeSample(picture, 0x10202, 4, kCodecAlphaPresent);
    const tessaro::EncodedFrameHeader header = tessaro::readEncodedFrameHeader(sample.data());
    EXPECT_EQ(sample.size(), 16u + header.packedSize);
    EXPECT_LE(header.unpackedSize, 3779680u);  // the coded frame's bound with alpha

    const auto decoder = makeDecoder(kWidth, kHeight, 0x10202)->create();
    const auto decoded = decodeSample(*decoder, sample, kWidth, kHeight, 0x10202);
    const auto reference = unitPixels(picture);
    EXPECT_GE(psnr(reference, decoded), 46);
    EXPECT_GE(psnr(reference, decoded, 3, 3), 90);
}

} // namespace
