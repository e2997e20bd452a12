// Sound tracks that count time in another unit than one sample, as movies from other tools may:
// read as if they counted samples wherever every timestamp falls on a sample; otherwise the sound
// is refused and the pictures still read.

#include "movie/audio_time_base.h"
#include "movie/movie_reader.h"

#include "tests/movie/memory_movie_source.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/written_movie.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using movie_test::bigEndian32;
using movie_test::memorySource;
using movie_test::MovieSpec;
using movie_test::openMemoryMovie;
using movie_test::probe;
using movie_test::putBigEndian32;
using movie_test::trackBox;
using movie_test::writeMovie;
using movie_test::WrittenMovie;
using test_support::TempDir;
using test_support::writeFile;

std::string readText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// How the sound track of a written movie is recounted.
struct Retiming {
    uint32_t timeScale;       // units per second
    uint32_t unitsPerSample;  // every sample's length in the time-to-sample table
    uint32_t duration;        // the track's, in units
};

// The writer counts its sound in samples (time scale = sample rate, each sample 1 long); the
// same track counted in other units changes the media header and the time-to-sample table only.
std::string retimeSound(std::string file, const Retiming& retiming)
{
    const movie_test::Atom mdhd = trackBox(file, 1, {"mdia", "mdhd"});
    const movie_test::Atom stts = trackBox(file, 1, {"mdia", "minf", "stbl", "stts"});
    EXPECT_EQ(file[mdhd.offset + 8], 0) << "a version 0 media header";
    putBigEndian32(file, mdhd.offset + 20, retiming.timeScale);
    putBigEndian32(file, mdhd.offset + 24, retiming.duration);
    const uint32_t entries = bigEndian32(file, stts.offset + 12);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t delta = stts.offset + 20 + 8 * uint64_t(i);
        EXPECT_EQ(bigEndian32(file, delta), 1u) << "the writer's samples are one sample long";
        putBigEndian32(file, delta, retiming.unitsPerSample);
    }
    return file;
}

class SoundTimeBaseTest : public ::testing::Test {
protected:
    static constexpr size_t kFrames = 4000;  // 48 kHz, 16-bit stereo

    void SetUp() override
    {
        MovieSpec spec;
        // Pictures large enough for the file to back up a track that claims half as long again.
        spec.firstSampleBytes = 4000;
        spec.withAudio = true;
        spec.audioChunkFrames = {1000, 1000, 1000, 1000};
        movie_ = writeMovie(spec);
    }

    void expectPictures(MovieReader& reader) const
    {
        ASSERT_EQ(reader.numFrames(), int64_t(movie_.video.size()));
        std::vector<uint8_t> out;
        for (int frame : {3, 0, 4}) {
            reader.readVideoFrame(frame, out);
            EXPECT_EQ(readText(out), movie_.video[size_t(frame)]) << "frame " << frame;
        }
    }

    WrittenMovie movie_;
};

TEST_F(SoundTimeBaseTest, FinerUnitsReadAsTheSamplesThatWentIn)
{
    for (const Retiming& retiming : {Retiming{96000, 2, 2 * kFrames}, Retiming{144000, 3, 3 * kFrames}}) {
        SCOPED_TRACE(retiming.timeScale);
        const std::string file = retimeSound(movie_.bytes, retiming);
        // FFmpeg's own reader sees the track counted in the new unit.
        const TempDir dir;
        writeFile(dir / "retimed.mov", file);
        const nlohmann::json sound = probe(dir / "retimed.mov", {"-show_streams", "-select_streams", "a"})["streams"][0];
        EXPECT_EQ(sound["time_base"], "1/" + std::to_string(retiming.timeScale));
        EXPECT_EQ(sound["duration_ts"], retiming.duration);

        const auto source = memorySource(file);
        auto reader = openMemoryMovie(source);
        expectPictures(*reader);
        ASSERT_TRUE(reader->hasAudio());
        EXPECT_EQ(reader->audioDef().sampleRate, 48000);
        ASSERT_EQ(reader->numAudioFrames(), kFrames);
        std::vector<uint8_t> out;
        // Ranges that start and end inside the writer's chunks, then the whole track.
        reader->readAudio(1501, 999, out);
        EXPECT_EQ(readText(out), movie_.pcm.substr(1501 * 4, 999 * 4));
        reader->readAudio(3999, 1, out);
        EXPECT_EQ(readText(out), movie_.pcm.substr(3999 * 4));
        reader->readAudio(0, kFrames, out);
        EXPECT_EQ(readText(out), movie_.pcm);
        expectPictures(*reader);
        EXPECT_TRUE(source->log.empty());
    }
}

TEST_F(SoundTimeBaseTest, SoundThatCannotBeCountedInSamplesIsLeftOut)
{
    const struct {
        const char* name;
        Retiming retiming;
        const char* reason;
    } cases[] = {
        {"one and a half units a sample", {72000, 1, 6000},
         "sound left out - unhandled audio time base 1/72000 at 48000 Hz"},
        {"units longer than a sample", {24000, 1, 2000}, "sound left out - unhandled audio time base 1/24000 at 48000 Hz"},
        {"a track ending between two samples", {144000, 2, 2 * kFrames},
         "sound left out - audio timestamp between samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = memorySource(retimeSound(movie_.bytes, c.retiming));
        auto reader = openMemoryMovie(source);
        EXPECT_FALSE(reader->hasAudio());
        EXPECT_EQ(source->log, std::vector<std::string>{c.reason});
        expectPictures(*reader);
    }
}

// Samples three units long at two units a sample: every other one starts between two samples.
TEST_F(SoundTimeBaseTest, PacketsBetweenSamplesAreRefusedAndThePicturesStillRead)
{
    auto reader = openMemoryMovie(memorySource(retimeSound(movie_.bytes, {96000, 3, 3 * kFrames})));
    ASSERT_TRUE(reader->hasAudio());
    std::vector<uint8_t> out{7};
    for (size_t start : {size_t(0), size_t(1), size_t(3000)}) {
        try {
            reader->readAudio(start, 2, out);
            ADD_FAILURE() << "read from " << start;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "audio timestamp between samples");
        }
    }
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    expectPictures(*reader);
}

TEST(AudioTimeBaseTest, CountsOnlyWholeDivisionsOfASample)
{
    const struct {
        AVRational timeBase;
        int sampleRate;
        int64_t unitsPerSample;  // 0: not a whole division
    } cases[] = {
        {{1, 48000}, 48000, 1},
        {{1, 96000}, 48000, 2},
        {{2, 96000}, 48000, 1},
        {{1, 44100 * 160}, 44100, 160},
        {{1, INT_MAX}, 1, INT_MAX},
        {{1, 72000}, 48000, 0},
        {{1, 24000}, 48000, 0},
        {{3, 96000}, 48000, 0},
        {{INT_MAX, INT_MAX}, INT_MAX, 0},  // the divisor overflows 32 bits
        {{0, 48000}, 48000, 0},
        {{1, 0}, 48000, 0},
        {{-1, -48000}, 48000, 0},
        {{1, 48000}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeBase.num) + "/" + std::to_string(c.timeBase.den) + " at " +
                     std::to_string(c.sampleRate));
        const std::optional<AudioTimeBase> timeBase = AudioTimeBase::of(c.timeBase, c.sampleRate);
        ASSERT_EQ(timeBase.has_value(), c.unitsPerSample != 0);
        if (!timeBase)
            continue;
        const int64_t units = c.unitsPerSample;
        EXPECT_TRUE(timeBase->isOnSample(0));
        EXPECT_TRUE(timeBase->isOnSample(5 * units));
        EXPECT_EQ(timeBase->isOnSample(5 * units + 1), units == 1);
        EXPECT_EQ(timeBase->toSampleFrames(5 * units), 5);
        EXPECT_EQ(timeBase->toTimestamp(5), 5 * units);
        // A track as long as a 64-bit count allows still maps both ways.
        const int64_t last = INT64_MAX / units;
        EXPECT_EQ(timeBase->toSampleFrames(last * units), last);
        EXPECT_EQ(timeBase->toTimestamp(last), last * units);
    }
}

} // namespace
