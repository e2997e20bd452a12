// The rate the exporter's movie states for the host's ticks per frame.

#include "plugin/premiere/exporter/export_inputs.h"

#include "movie/frame_rate_snapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace {

constexpr int64_t kHostTicksPerSecond = 254016000000;  // the host's ticks per second

// The host's frame of rate n/d: the whole number of ticks nearest it.
prTime hostTicksPerFrame(int64_t n, int64_t d)
{
    return (2 * kHostTicksPerSecond * d + n) / (2 * n);
}

TEST(MovieFrameRate, StatesTheRateTheHostsTicksStoodFor)
{
    const struct {
        const char* what;
        prTime ticksPerFrame;
        Rational expected;
    } cases[] = {
        {"25 fps", kHostTicksPerSecond / 25, {25, 1}},
        {"NTSC", hostTicksPerFrame(30000, 1001), {30000, 1001}},
        {"29.97 snaps", hostTicksPerFrame(2997, 100), {30000, 1001}},
        // Not whole ticks: 254016000000/3577690141 has terms no movie holds.
        {"71 fps", hostTicksPerFrame(71, 1), {71, 1}},
        // 1881600000/6421843 fits 32 bits, but the host could describe no more than 334 frames of it.
        {"293 fps", hostTicksPerFrame(293, 1), {293, 1}},
        {"100/7 fps", hostTicksPerFrame(100, 7), {100, 7}},
        // Whole ticks and terms of a million or less stay as they are.
        {"a frame in a million seconds", kHostTicksPerSecond * 1000000, {1, 1000000}},
        {"a million fps", hostTicksPerFrame(1000000, 1), {1000000, 1}},
        {"a million frames in 3 s", hostTicksPerFrame(1000000, 3), {1000000, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movieFrameRate(kHostTicksPerSecond, c.ticksPerFrame), c.expected) << c.what;
    // No rate with 32-bit terms lies within half a tick of a frame of one tick.
    EXPECT_THROW(movieFrameRate(kHostTicksPerSecond, 1), std::runtime_error);
}

// Every rate n/d the host holds to the nearest tick comes back as n/d, or as the standard rate it
// snaps to: never as terms too large for the importer's 32-bit duration.
TEST(MovieFrameRate, GivesBackEveryRateTheHostRoundedToATick)
{
    for (const int64_t d : {1, 7, 100, 1001}) {
        for (int64_t n = 1; n <= 300; ++n) {
            const Rational expected = SimplifyAndSnapToMpegFrameRate({n, d});
            ASSERT_EQ(movieFrameRate(kHostTicksPerSecond, hostTicksPerFrame(n, d)), expected) << n << "/" << d;
        }
    }
}

} // namespace
