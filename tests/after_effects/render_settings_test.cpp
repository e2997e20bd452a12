// The module's arithmetic of a render, with the values After Effects gives.

#include "plugin/after_effects/render_settings.h"
#include "plugin/after_effects/sound_delivery.h"

#include "movie/frame_rate_snapping.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

RenderSettings silentRender(A_short depth = 32)
{
    RenderSettings settings;
    settings.duration = {2, 1};
    settings.width = 64;
    settings.height = 48;
    settings.depth = depth;
    settings.framesPerSecond = 25 << 16;
    return settings;
}

TEST(RenderSettings, DepthGivesTheFrameFormatAndAlpha)
{
    const struct {
        A_short depth;
        HostFrameFormat format;
        CodecAlpha alpha;
    } depths[] = {
        {24, 0x20101, kCodecAlphaNone}, {32, 0x20101, kCodecAlphaPresent}, {48, 0x20102, kCodecAlphaNone},
        {64, 0x20102, kCodecAlphaPresent}, {96, 0x20104, kCodecAlphaNone}, {128, 0x20104, kCodecAlphaPresent},
    };
    for (const auto& depth : depths) {
        const MovieSettings movie = movieSettingsFrom(silentRender(depth.depth), OutputOptions(), kCodecDetails);
        EXPECT_EQ(movie.frame.format, depth.format) << depth.depth;
        EXPECT_EQ(movie.alpha, depth.alpha) << depth.depth;
        EXPECT_EQ(movie.frame.width, 64);
        EXPECT_EQ(movie.subType, kCodecDetails.fourCC);
        EXPECT_FALSE(movie.chunked);
    }
    CodecAlpha alpha = kCodecAlphaNone;
    EXPECT_EQ(hostFormatOfDepth(16, alpha), std::nullopt);
}

TEST(RenderSettings, QualityIsClampedToTheCodecsRange)
{
    for (const auto& [stored, used] : {std::pair{0, 1}, std::pair{9, 5}, std::pair{4, 4}, std::pair{INT_MIN, 1}}) {
        OutputOptions options;
        options.quality = stored;
        EXPECT_EQ(movieSettingsFrom(silentRender(), options, kCodecDetails).quality, used) << stored;
    }
}

TEST(RenderSettings, FramesAndRateFollowTheHostsFixedPointRate)
{
    const struct {
        A_Time duration;
        A_Fixed framesPerSecond;
        int frames;
        Rational movieRate;
    } cases[] = {
        {{300, 30}, 30 << 16, 300, {30, 1}},
        {{10, 3}, 25 << 16, 83, {25, 1}},
        {{1, 1}, 1964113, 29, {30000, 1001}},  // the division by 65536 truncates first
        {{5, 2}, 25 << 15, 31, {25, 2}},
        {{1, 1}, 1571291, 23, {24000, 1001}},
        // 100/7 fps rounds to 936229/65536, a time scale no movie track takes, with which the
        // importer's 32-bit duration would end after 32767 frames; the composition's rate is the
        // simplest that rounds to it. So are 7/3 and 10/3, which round down.
        {{1400, 100}, 936229, 200, {100, 7}},
        {{3, 7}, 152917, 0, {7, 3}},  // 0.99999782 frames: the division truncates
        {{3, 10}, 218453, 0, {10, 3}},
        // Slow rates have terms a movie states: they are kept as the host gave them, not replaced
        // by a simpler rate within half a step (1/65536 by 1/43691, a frame a third shorter).
        {{10, 1}, 6554, 1, {3277, 32768}},
        {{65536, 1}, 1, 1, {1, 65536}},
        {{65536, 1}, 2, 2, {1, 32768}},
        {{65536, 1}, 3, 3, {3, 65536}},
        {{3, 1}, 21845, 0, {21845, 65536}},
        {{65536, 21845}, 21845, 1, {21845, 65536}},
    };
    for (const auto& rendered : cases) {
        RenderSettings settings = silentRender();
        settings.duration = rendered.duration;
        settings.framesPerSecond = rendered.framesPerSecond;
        const MovieSettings movie = movieSettingsFrom(settings, OutputOptions(), kCodecDetails);
        EXPECT_EQ(movie.frames, rendered.frames) << rendered.framesPerSecond;
        EXPECT_EQ(movie.frameRate, rendered.movieRate) << rendered.framesPerSecond;
    }
}

// Rates of up to 256 steps a frame per second, every integer and half rate among them, reach the
// movie as the host gave them, snapped to a standard rate where one is near.
TEST(RenderSettings, FixedPointRatesWithSmallDenominatorsAreKept)
{
    RenderSettings settings = silentRender();
    for (A_Fixed fixed = 256; fixed <= (300 << 16); fixed += 256) {
        settings.framesPerSecond = fixed;
        ASSERT_EQ(movieSettingsFrom(settings, OutputOptions(), kCodecDetails).frameRate,
                  SimplifyAndSnapToMpegFrameRate({fixed, 65536}))
            << fixed;
    }
}

TEST(RenderSettings, SoundAsTheMovieStoresIt)
{
    RenderSettings settings = silentRender();
    EXPECT_EQ(movieSettingsFrom(settings, OutputOptions(), kCodecDetails).sound, std::nullopt);
    settings.soundRate = 44100.9;
    settings.soundChannels = 6;
    settings.soundSampleSize = 1;
    for (const auto& [encoding, stored] : {std::pair{AEIO_E_UNSIGNED_PCM, kAudioUnsigned},
                                          std::pair{AEIO_E_SIGNED_PCM, kAudioSigned}}) {
        settings.soundEncoding = AEIO_SndEncoding(encoding);
        const std::optional<AudioDef> sound = movieSettingsFrom(settings, OutputOptions(), kCodecDetails).sound;
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->sampleRate, 44100);
        EXPECT_EQ(sound->channels, 6);
        EXPECT_EQ(sound->bytesPerSample, 1);
        EXPECT_EQ(sound->encoding, stored);
    }
}

TEST(SoundChunk, StartsAtItsFirstSampleFrameAndHoldsItsBytes)
{
    const AudioDef stereo{2, 48000, 2, kAudioSigned};
    const HostSound host{48000.0, 2, 2};
    const struct {
        const char* what;
        A_Time start;
        A_u_long samples;
        HostSound host;
        std::optional<int64_t> first;
        size_t bytes;
    } cases[] = {
        {"one second in", {30, 30}, 1601, host, 48000, 6404},
        {"between samples", {1001, 30000}, 1601, host, 1601, 6404},
        {"every byte a movie sample takes", {0, 1}, INT_MAX / 4, host, 0, size_t(INT_MAX / 4) * 4},
        {"more", {0, 1}, INT_MAX / 4 + 1, host, std::nullopt, 0},
        {"the largest count", {0, 1}, 0xFFFFFFFF, host, std::nullopt, 0},
        {"a scale of 0", {1, 0}, 10, host, std::nullopt, 0},
        {"another rate", {0, 1}, 10, {44100.0, 2, 2}, std::nullopt, 0},
        {"a rate no int holds", {0, 1}, 10, {1e300, 2, 2}, std::nullopt, 0},
        {"other channels", {0, 1}, 10, {48000.0, 1, 2}, std::nullopt, 0},
        {"a sample size negative in 16 bits", {0, 1}, 10, {48000.0, 2, -2}, std::nullopt, 0},
    };
    for (const auto& chunk : cases) {
        const std::optional<SoundChunk> placed = soundChunkOf(chunk.start, chunk.samples, chunk.host, stereo);
        ASSERT_EQ(placed.has_value(), chunk.first.has_value()) << chunk.what;
        if (placed) {
            EXPECT_EQ(placed->firstSample, *chunk.first) << chunk.what;
            EXPECT_EQ(placed->bytes, chunk.bytes) << chunk.what;
        }
    }
}

} // namespace
