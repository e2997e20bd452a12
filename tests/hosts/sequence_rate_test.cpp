// The command's frame rate in each simulated host's units, and the rates each host refuses.

#include "hosts/tessaro_host/export_command.h"
#include "hosts/tessaro_host/sequence_rate.h"

#include "hosts/after_effects/render_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(SequenceRate, PremiereCountsAFrameInTheNearestWholeTicks)
{
    const struct {
        SequenceRate rate;
        prTime ticks;
    } cases[] = {
        {{25, 1}, 10160640000},
        {{30000, 1001}, 8475667200},
        {{71, 1}, 3577690141},  // 3577690140.85
        {{73, 1}, 3479671233},  // 3479671232.88
        {{1, 1000000}, 254016000000000000},
        {{1000000, 1}, 254016},
    };
    for (const auto& c : cases)
        EXPECT_EQ(premiereTicksPerFrame(c.rate), c.ticks) << c.rate.numerator << "/" << c.rate.denominator;
}

// The module counts the frames of a duration at the host's 16.16 rate, dividing by 65536 first:
// the host hands a duration that it counts as exactly the frames of the sequence, at the 16.16
// rate nearest the sequence's.
TEST(SequenceRate, AfterEffectsDurationHoldsExactlyTheFramesAsked)
{
    const SequenceRate rates[] = {{1, 1}, {25, 1}, {71, 1}, {300, 1}, {30000, 1001}, {24000, 1001}, {100, 7},
                                  {936229, 65536}, {1, 65536}, {1, 60}, {32767, 1}, {1000, 999}};
    const int64_t frameCounts[] = {1, 2, 3, 7, 200, 32768, 1000000, 10000000};
    for (const SequenceRate& rate : rates) {
        for (const int64_t frames : frameCounts) {
            const std::string what = std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator) + ", " +
                                     std::to_string(frames) + " frames";
            ae_host::OutputSpecSettings settings;
            try {
                setAfterEffectsTiming(rate, frames, settings);
            } catch (const std::invalid_argument& error) {
                // Only a duration beyond 32 bits of the rate's units is refused.
                EXPECT_GT(double(frames) * double(rate.denominator), 2147483647.0 * 0.99)
                    << what << ": " << error.what();
                continue;
            }
            EXPECT_EQ(ae_host::frameCountOf(settings), frames) << what;
            const double exact = double(rate.numerator) * 65536.0 / double(rate.denominator);
            EXPECT_LE(std::abs(double(settings.framesPerSecond) - exact), 0.5) << what;
            EXPECT_EQ(settings.duration.scale, uint32_t(rate.numerator)) << what;
        }
    }
    // A rate 16.16 holds exactly keeps the duration of its own frames.
    ae_host::OutputSpecSettings settings;
    setAfterEffectsTiming({25, 2}, 7, settings);
    EXPECT_EQ(settings.framesPerSecond, 25 << 15);
    EXPECT_EQ(settings.duration.value, 14);
    EXPECT_EQ(settings.duration.scale, 25u);
}

TEST(SequenceRate, EachHostRefusesWhatItCannotExpress)
{
    const struct {
        Words words;
        const char* refusal;  // empty: taken
    } cases[] = {
        {{"--rate", "1/65536", "--no-audio"}, ""},
        {{"--rate", "1000000", "--no-audio"}, ""},
        {{"--rate", "1/60"}, ""},
        {{"--rate", "1/61"}, "--rate 1/61: with sound a frame lasts at most 60 seconds"},
        {{"--rate", "1/65537", "--no-audio"},
         "--rate 1/65537: a movie's frame lasts at most 65536 seconds (--rate 1/65536 or faster)"},
        {{"--rate", "1/1000000"}, "--rate 1/1000000: a movie's frame lasts at most 65536 seconds"},
        {{"--host", "aftereffects", "--rate", "1/65536", "--no-audio"}, ""},
        {{"--host", "aftereffects", "--rate", "32767"}, ""},
        {{"--host", "aftereffects", "--rate", "1/1000000", "--no-audio"}, "--rate 1/1000000: a movie's frame"},
        {{"--host", "aftereffects", "--rate", "32768"},
         "--rate 32768: After Effects holds a frame rate in 16.16 fixed point, at most 32767 frames per second"},
        {{"--host", "aftereffects", "--rate", "65535/2"}, "--rate 65535/2: After Effects holds"},
        {{"--host", "aftereffects", "--rate", "1/120"}, "--rate 1/120: with sound a frame lasts at most 60 seconds"},
    };
    for (const auto& c : cases) {
        Words words{"out.mov"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const std::string what = ::testing::PrintToString(c.words);
        if (std::string(c.refusal).empty()) {
            EXPECT_NO_THROW(parseExportOptions(words)) << what;
            continue;
        }
        try {
            parseExportOptions(words);
            ADD_FAILURE() << what << " was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.refusal, 0), 0u) << error.what();
        }
    }
}

} // namespace
