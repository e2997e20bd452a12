/*
 * Round-trips random pictures through the simulated host's frame layout (toHostFrame) and back
 * through the codec's reader (convertHostFrameTo_RGBA_Top_Left_U8) for each accepted host format
 * code. It also checks that toHostFrame throws std::invalid_argument for codes it does not accept.
 */
#include "bench/host_frame.h"

#include "codec_registration/pixel_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> randomPicture(int width, int height, unsigned seed)
{
    // The fixed seed gives every run the same bytes, so a failure can be reproduced.
    std::mt19937 random(seed);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (auto& v : rgba)
        v = uint8_t(random());
    // The first pixel's red and green are forced to 0 and 255, so both channel extremes occur in
    // every picture whatever the generator yields.
    rgba[0] = 0;
    rgba[1] = 255;
    return rgba;
}

template <typename T>
int largestDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    // Vectors of different sizes start at 1 << 30, so a size mismatch fails any small bound such
    // as the EXPECT_LE(..., 1) below.
    int largest = a.size() == b.size() ? 0 : 1 << 30;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// What the simulated host lays out is what the codec reads back in every host layout: exactly
// for 8-bit channels; the codec truncates 16-bit and float channels, which may cost one step.
TEST(HostFrame, EveryLayoutReadsBackAsTheSamePicture)
{
    const int width = 5;
    const int height = 3;
    const auto rgba = randomPicture(width, height, 3);
    for (uint32_t format : {0x10201u, 0x10202u, 0x10204u, 0x20101u, 0x20102u, 0x20104u}) {
        HostFrame frame;
        toHostFrame(rgba.data(), width, height, format, frame);
        std::vector<uint8_t> back(rgba.size());
        convertHostFrameTo_RGBA_Top_Left_U8(frame.pixels.data(), frame.rowBytes, FrameDef(width, height, format),
                                            back.data(), size_t(width) * 4);
        if ((format & 0xFF) == 1)
            EXPECT_EQ(back, rgba) << std::hex << format;
        else
            EXPECT_LE(largestDifference(back, rgba), 1) << std::hex << format;
    }
}

TEST(HostFrame, RefusesCodesThatAreNotHostFormats)
{
    const auto rgba = randomPicture(1, 1, 1);
    // Apart from 0, each code here differs from one of the six accepted codes in a single byte.
    for (uint32_t format : {0u, 0x10203u, 0x30201u, 0x20105u}) {
        HostFrame frame;
        EXPECT_THROW(toHostFrame(rgba.data(), 1, 1, format, frame), std::invalid_argument) << std::hex << format;
    }
}

} // namespace
