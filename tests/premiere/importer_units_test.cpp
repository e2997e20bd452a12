// The importer's arithmetic: frames from host times, integer PCM to the host's float samples, and
// the host's sample types.

#include "plugin/premiere/importer/deinterleave.h"
#include "plugin/premiere/importer/frame_time.h"
#include "plugin/premiere/importer/importer_info.h"

#include "tests/support/runtime_error_of.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// It is divisible by both 25 and 30000, so the frame times built from it below are whole ticks.
constexpr int64_t kTicks = 254016000000;  // the host's ticks per second

// The frame is time * numerator / (ticks * denominator), truncated toward zero. For example,
// kTicks / 25 * 49 at 25/1 gives 49, and one tick less gives 48. -1 gives 0, and -kTicks / 25 - 1
// gives -1.
TEST(ConvertTimeToFrame, TruncatesTheExactQuotient)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const struct {
        int64_t time;
        int32_t numerator, denominator;
        int64_t frame;
    } cases[] = {
        {0, 25, 1, 0},
        {kTicks / 25 * 49, 25, 1, 49},                 // exactly on frame 49
        {kTicks / 25 * 49 - 1, 25, 1, 48},             // one tick before it
        {kTicks / 30000 * 1001 * 7, 30000, 1001, 7},   // 29.97 frames per second
        {kTicks / 30000 * 1001 * 7 - 1, 30000, 1001, 6},
        {-1, 25, 1, 0},                                // toward zero
        {-kTicks / 25 - 1, 25, 1, -1},
        // time * numerator leaves 64 bits; the quotient is still exact.
        {kMax, 30000, 1001, 1088217814},
        {kMax / 2, 60000, 1001, 1088217814},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertTimeToFrame(c.time, kTicks, c.numerator, c.denominator), c.frame)
            << c.time << " at " << c.numerator << "/" << c.denominator;
}

TEST(ConvertTimeToFrame, RefusesAZeroTickRate)
{
    EXPECT_EQ(test_support::runtimeErrorOf([] { convertTimeToFrame(1000, 0, 25, 1); }), "no tick rate");
    // A zero denominator is refused with the same message as zero ticks.
    EXPECT_EQ(test_support::runtimeErrorOf([] { convertTimeToFrame(1000, kTicks, 25, 0); }), "no tick rate");
    // A quotient beyond 64 bits: one tick per second at a huge rate.
    EXPECT_EQ(test_support::runtimeErrorOf(
                  [] { convertTimeToFrame(std::numeric_limits<int64_t>::max(), 1, std::numeric_limits<int32_t>::max(), 1); }),
              "frame time out of range");
}

template <typename T>
std::vector<float> converted(const std::vector<T>& samples)
{
    // The -9 fill would show any sample the conversion failed to write.
    std::vector<float> out(samples.size(), -9.0f);
    float* channels[] = {out.data()};
    deinterleave<T>(reinterpret_cast<const uint8_t*>(samples.data()), 1, int64_t(samples.size()), channels);
    return out;
}

// Each type maps linearly: (value - min) * 2 / (max - min) - 1. For int8, 0 becomes 128 * 2 / 255
// - 1 = 1/255 ≈ 0.003921569. So zero in a signed type is slightly above 0.0.
TEST(Deinterleave, MapsEachTypesRangeOntoMinusOneToOne)
{
    EXPECT_EQ(converted<uint8_t>({0, 255}), (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(converted<int8_t>({-128, 0, 127}), (std::vector<float>{-1.0f, 0.003921569f, 1.0f}));
    EXPECT_EQ(converted<int16_t>({-32768, 32767}), (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(converted<uint16_t>({0, 65535}), (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(converted<int32_t>({std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}),
              (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(converted<uint32_t>({0, std::numeric_limits<uint32_t>::max()}), (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(converted<int16_t>({0})[0], float(65536.0 / 65535.0 - 1.0));
    EXPECT_EQ(converted<uint8_t>({128})[0], float(128.0 * 2.0 / 255.0 - 1.0));
}

TEST(Deinterleave, SplitsChannelsFromUnalignedInput)
{
    // Three channels of 16-bit samples starting at an odd address.
    std::vector<uint8_t> bytes(1 + 2 * 3 * 2);
    // Two interleaved frames of channels a, b, c: (-32768, 0, 32767), then (32767, -32768, 0).
    const int16_t samples[] = {-32768, 0, 32767, 32767, -32768, 0};
    std::memcpy(bytes.data() + 1, samples, sizeof samples);
    std::vector<float> a(2), b(2), c(2);
    float* channels[] = {a.data(), b.data(), c.data()};
    // The input starts one byte past the vector's start, so the read must not rely on 16-bit
    // alignment.
    deinterleave<int16_t>(bytes.data() + 1, 3, 2, channels);
    const float zero = float(65536.0 / 65535.0 - 1.0);
    EXPECT_EQ(a, (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(b, (std::vector<float>{zero, -1.0f}));
    EXPECT_EQ(c, (std::vector<float>{1.0f, zero}));
}

TEST(AudioSampleType, FollowsTheHostsTypes)
{
    const struct {
        int bytes;
        AudioEncoding encoding;
        int32_t type;
    } cases[] = {
        {1, kAudioSigned, 2},   {2, kAudioSigned, 3},   {4, kAudioSigned, 5}, {1, kAudioUnsigned, 1},
        {2, kAudioUnsigned, 3}, {4, kAudioUnsigned, 5}, {3, kAudioSigned, 0}, {8, kAudioUnsigned, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audioSampleType(c.bytes, c.encoding), c.type) << c.bytes << " " << c.encoding;
}

} // namespace
