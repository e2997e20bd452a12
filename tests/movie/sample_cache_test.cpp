// The whole-track audio cache and the checks on each packet that fills it.

#include "movie/audio_packet_span.h"
#include "movie/sample_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kFrameBytes = 4;

// A track cut into packets of fixed length, like the demuxer serves it: every load fills the one
// packet holding the asked frame with bytes that tell the frame number.
struct PacketTrack {
    size_t frames;
    size_t packetFrames;
    std::vector<size_t> loads;  // the start frame of every load

    SampleCache::Loader loader()
    {
        return [this](size_t startFrame, uint8_t* buffer, size_t bufferBytes) {
            loads.push_back(startFrame);
            const size_t first = startFrame / packetFrames * packetFrames;
            const size_t end = std::min(first + packetFrames, frames);
            EXPECT_LE(end * kFrameBytes, bufferBytes);
            for (size_t f = first; f < end; ++f) {
                for (size_t b = 0; b < kFrameBytes; ++b)
                    buffer[f * kFrameBytes + b] = uint8_t(f >> (8 * b));
            }
            return std::pair<size_t, size_t>{first, end};
        };
    }
};

// The frame numbers the cache hands out for [first, last).
std::vector<size_t> framesOf(const SampleCache& cache, size_t first, size_t last)
{
    const uint8_t* bytes = cache.get({first, last});
    std::vector<size_t> frames;
    for (size_t f = 0; f < last - first; ++f) {
        size_t value = 0;
        for (size_t b = 0; b < kFrameBytes; ++b)
            value |= size_t(bytes[f * kFrameBytes + b]) << (8 * b);
        frames.push_back(value);
    }
    return frames;
}

std::vector<size_t> iota(size_t first, size_t last)
{
    std::vector<size_t> values;
    for (size_t v = first; v < last; ++v)
        values.push_back(v);
    return values;
}

TEST(SampleCacheTest, LoadsEachPacketOnceAcrossRanges)
{
    PacketTrack track{5000, 1000, {}};
    const SampleCache cache(track.frames, kFrameBytes, track.loader());

    EXPECT_EQ(framesOf(cache, 0, 1024), iota(0, 1024));
    EXPECT_EQ(track.loads, (std::vector<size_t>{0, 1000}));
    EXPECT_EQ(framesOf(cache, 512, 1024), iota(512, 1024));  // already there
    EXPECT_EQ(framesOf(cache, 3500, 3600), iota(3500, 3600));
    EXPECT_EQ(track.loads, (std::vector<size_t>{0, 1000, 3500}));
    // Across the loaded [0, 2000), the hole [2000, 3000), the loaded [3000, 4000) and the rest:
    // only the holes are read.
    EXPECT_EQ(framesOf(cache, 1500, 4001), iota(1500, 4001));
    EXPECT_EQ(track.loads, (std::vector<size_t>{0, 1000, 3500, 2000, 4000}));
    EXPECT_EQ(framesOf(cache, 0, 5000), iota(0, 5000));
    EXPECT_EQ(track.loads.size(), 5u);
}

TEST(SampleCacheTest, JoinsTouchingAndOverlappingRanges)
{
    PacketTrack track{4000, 1000, {}};
    const SampleCache cache(track.frames, kFrameBytes, track.loader());

    cache.get({0, 1});
    cache.get({1000, 1001});
    EXPECT_EQ(cache.getEndOfLoadedRangeIncluding(0), 2000u);  // one range [0, 2000)
    cache.get({3000, 3001});
    EXPECT_EQ(cache.getEndOfLoadedRangeIncluding(3999), 4000u);  // the last packet replaced the end marker
    EXPECT_EQ(cache.amalgamateAndReturnEnd({1500, 3000}), 4000u);  // bridges both
    EXPECT_EQ(cache.getEndOfLoadedRangeIncluding(0), 4000u);
    EXPECT_EQ(cache.amalgamateAndReturnEnd({100, 200}), 4000u);  // inside: nothing changes
    EXPECT_EQ(track.loads.size(), 3u);
}

TEST(SampleCacheTest, RefusesRangesOutsideTheTrackAndLoadsThatMissTheFrame)
{
    PacketTrack track{100, 10, {}};
    const SampleCache cache(track.frames, kFrameBytes, track.loader());
    EXPECT_THROW(cache.get({100, 101}), std::runtime_error);
    EXPECT_THROW(cache.get({5, 5}), std::runtime_error);
    EXPECT_THROW(cache.get({90, 101}), std::runtime_error);
    EXPECT_TRUE(track.loads.empty());

    // A loader whose range misses the frame, or reaches beyond the track, would loop for ever or
    // break the map.
    for (const std::pair<size_t, size_t>& answer : {std::pair<size_t, size_t>{20, 30}, {0, 5}, {0, 101}}) {
        const SampleCache liar(100, kFrameBytes, [answer](size_t, uint8_t*, size_t) { return answer; });
        try {
            liar.get({10, 11});
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "loaded audio pkt that didn't include selected frame");
        }
    }
}

TEST(SampleCacheTest, RefusesATrackLargerThanMemory)
{
    EXPECT_THROW(SampleCache(std::numeric_limits<size_t>::max() / 2, 4, nullptr), std::runtime_error);
}

TEST(AudioPacketSpanTest, PlacesWholeFramesWithinTheDuration)
{
    const struct {
        int64_t pts, duration, size;
        size_t start;
        size_t first, end;
    } cases[] = {
        {1000, 1000, 4000, 1500, 1000, 2000},
        {0, 0, 400, 0, 0, 100},      // duration unknown: the size decides
        {0, 50, 400, 49, 0, 50},     // more bytes than the duration: only the duration
        {0, 100, 200, 49, 0, 50},    // fewer bytes than the duration (cut short): only the bytes
        {0, 100, 203, 49, 0, 50},    // a partial frame is not a frame
        {9000, 1000, 4000, 9999, 9000, 10000},  // the last frame of the buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pts) + " " + std::to_string(c.duration) + " " + std::to_string(c.size));
        const AudioPacketSpan span = placeAudioPacket(c.pts, c.duration, c.size, kFrameBytes, c.start, 10000 * kFrameBytes);
        EXPECT_EQ(span.firstFrame, c.first);
        EXPECT_EQ(span.endFrame, c.end);
        EXPECT_EQ(span.offset, c.first * kFrameBytes);
        EXPECT_EQ(span.bytes, (c.end - c.first) * kFrameBytes);
    }
}

TEST(AudioPacketSpanTest, RefusesValuesFromTheFileThatLeaveTheBuffer)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kNoTimestamp = std::numeric_limits<int64_t>::min();
    const std::string notLargeEnough = "audio cache not large enough for loadAudio";
    const std::string missed = "loaded audio pkt that didn't include selected frame";
    const struct {
        int64_t pts, duration, size;
        size_t start;
        std::string error;
    } cases[] = {
        {9500, 1000, 4000, 9500, notLargeEnough},  // runs past the end
        {-10, 100, 400, 0, notLargeEnough},        // starts before the track
        {kNoTimestamp, 100, 400, 0, notLargeEnough},
        {kMax, 1, 4, 0, notLargeEnough},           // the offset would overflow
        {10001, 0, 0, 0, notLargeEnough},
        {0, kMax, kMax, 0, notLargeEnough},
        {0, -1, 400, 0, "audio pkt duration < 0"},
        {1000, 1000, 4000, 999, missed},
        {1000, 1000, 4000, 2000, missed},
        {1000, 1000, 0, 1000, missed},             // an empty packet fills nothing
        {1000, 1000, -4, 1000, missed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pts) + " " + std::to_string(c.duration) + " " + std::to_string(c.size));
        try {
            placeAudioPacket(c.pts, c.duration, c.size, kFrameBytes, c.start, 10000 * kFrameBytes);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

} // namespace
