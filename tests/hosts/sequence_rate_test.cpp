// The command's frame rate in each simulated host's units, and the rates each host refuses.

#include "hosts/tessaro_host/command_line.h"
#include "hosts/tessaro_host/export_command.h"
#include "hosts/tessaro_host/movie_length.h"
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

// The host hands the module the 16.16 rate nearest the sequence's and a duration that lasts the
// frames exactly at the rate the movie states, so that the composition's sound ends with the
// movie's last frame; the host counts that duration as exactly the frames of the sequence.
TEST(SequenceRate, AfterEffectsDurationLastsTheMoviesFrames)
{
    const struct {
        SequenceRate rate;
        SequenceRate movie;  // the rate the module states
    } rates[] = {
        {{1, 1}, {1, 1}},
        {{25, 1}, {25, 1}},
        {{71, 1}, {71, 1}},
        {{300, 1}, {300, 1}},
        {{30000, 1001}, {30000, 1001}},  // 1964114/65536, snapped
        {{24000, 1001}, {24000, 1001}},  // 1571291/65536, rounded down and snapped
        {{100, 7}, {100, 7}},            // 936229/65536: terms no movie track takes
        {{7, 3}, {7, 3}},                // 152917/65536, rounded down
        {{1, 3}, {21845, 65536}},        // stated as the host holds it
        {{1, 65536}, {1, 65536}},
        {{1, 60}, {273, 16384}},
        {{32767, 1}, {32767, 1}},
        {{1000, 999}, {32801, 32768}},
    };
    const int64_t frameCounts[] = {1, 2, 3, 7, 200, 32768, 1000000, 10000000};
    for (const auto& c : rates) {
        const SequenceRate stated = statedMovieRate(c.rate, "aftereffects");
        EXPECT_EQ(stated.numerator, c.movie.numerator) << c.rate.numerator << "/" << c.rate.denominator;
        EXPECT_EQ(stated.denominator, c.movie.denominator) << c.rate.numerator << "/" << c.rate.denominator;
        for (const int64_t frames : frameCounts) {
            const std::string what = std::to_string(c.rate.numerator) + "/" + std::to_string(c.rate.denominator) +
                                     ", " + std::to_string(frames) + " frames";
            ae_host::OutputSpecSettings settings;
            try {
                setAfterEffectsTiming(c.rate, frames, settings);
            } catch (const CommandRefused& error) {
                // Only a duration beyond 32 bits of the movie's units, or one so long that the
                // 16.16 rate drifts half a frame from the movie's, is refused.
                EXPECT_GE(frames, 32768) << what << ": " << error.what();
                continue;
            }
            EXPECT_EQ(ae_host::frameCountOf(settings), frames) << what;
            const double exact = double(c.rate.numerator) * 65536.0 / double(c.rate.denominator);
            EXPECT_LE(std::abs(double(settings.framesPerSecond) - exact), 0.5) << what;
            EXPECT_EQ(settings.duration.scale, uint32_t(c.movie.numerator)) << what;
            EXPECT_EQ(settings.duration.value, frames * c.movie.denominator) << what;
        }
    }
}

// The most frames a movie holds at a rate: its video track counts a frame in at least 10000 units
// a second, its sound track a sample, both in 32 bits.
TEST(SequenceRate, LongestMovieAtARate)
{
    const struct {
        SequenceRate movie;
        int soundRate;
        int64_t frames;
    } cases[] = {
        {{30000, 1001}, 0, 2145338},     // 2145338 × 1001 < 2^31 - 1
        {{30000, 1001}, 44100, 1459413},  // 19 h 52 min of pictures, 13 h 31 min of sound
        {{1000000, 1000001}, 0, 2147},
        {{25, 1}, 0, 4194303},            // counted in 12800 units a second, 512 a frame
        {{1, 65536}, 0, 1},               // 2^30 units a frame
        {{1, 32768}, 0, 3},
        {{3, 65536}, 0, 7},
        {{1, 60}, 0, 2184},
        {{1, 60}, 44100, 811},
        {{273, 16384}, 0, 2047},
        {{273, 16384}, 48000, 745},
        {{21845, 65536}, 0, 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(longestMovie(c.movie, c.soundRate), c.frames)
            << c.movie.numerator << "/" << c.movie.denominator << " with sound at " << c.soundRate;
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
