// Movies that the ffmpeg program made from the writer's movies, and movies cut short: what the
// reader makes of layouts our writer never produces.

#include "movie/movie_reader.h"

#include "tests/movie/memory_movie_source.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/movie/written_movie.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using movie_test::childAtoms;
using movie_test::find;
using movie_test::memorySource;
using movie_test::MovieSpec;
using movie_test::openMemoryMovie;
using movie_test::runProgram;
using movie_test::topLevelAtoms;
using movie_test::writeMovie;
using movie_test::WrittenMovie;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

// Turns the reader's output into a string so it can be compared with the written movie's samples.
std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Each test gets a fresh directory holding two writer movies: first with video and four 1000-frame
// audio chunks, and second, written with seed 1, with other video and no audio. ffmpeg remuxes
// them, and each test opens the result from memory.
struct FixtureTest : ::testing::Test {
    TempDir dir;
    WrittenMovie first;   // video and audio
    WrittenMovie second;  // other video samples, no audio

    void SetUp() override
    {
        MovieSpec spec;
        spec.withAudio = true;
        spec.audioChunkFrames = {1000, 1000, 1000, 1000};
        first = writeMovie(spec);
        writeFile(dir / "first.mov", first.bytes);
        MovieSpec other;
        other.seed = 1;
        second = writeMovie(other);
        writeFile(dir / "second.mov", second.bytes);
    }

    // Runs ffmpeg with the inputs and options given and returns the movie it wrote.
    std::string ffmpeg(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y"};
        // The words first and second stand for those movies' paths, any other argument passes
        // through unchanged, and the output path always comes last.
        for (const std::string& argument : arguments)
            argv.push_back(argument == "first" || argument == "second" ? (dir / (argument + ".mov")).string()
                                                                      : argument);
        const std::string output = (dir / "out.mov").string();
        argv.push_back(output);
        const auto result = runProgram(argv);
        // A failing ffmpeg throws, so the test errors out instead of reading an old out.mov.
        if (result.exitCode != 0)
            throw std::runtime_error("ffmpeg failed: " + result.err);
        return readFile(output);
    }

    static void expectSamples(MovieReader& reader, const WrittenMovie& movie)
    {
        // If the counts differ, the ASSERT returns from this function, so the loop never indexes
        // past movie.video.
        ASSERT_EQ(reader.numFrames(), int64_t(movie.video.size()));
        std::vector<uint8_t> out;
        for (int frame = 0; frame < int(movie.video.size()); ++frame) {
            reader.readVideoFrame(frame, out);
            EXPECT_EQ(text(out), movie.video[size_t(frame)]) << "frame " << frame;
        }
    }
};

// An edit list that starts the movie half a second late: sample 0 stays frame 0.
TEST_F(FixtureTest, EditListRemuxReadsTheSameSamples)
{
    // -use_editlist 1 with -output_ts_offset 0.5 delays the movie by half a second through an edit
    // list, while -c copy keeps the sample bytes.
    const std::string remux =
        ffmpeg({"-i", "first", "-map", "0", "-c", "copy", "-use_editlist", "1", "-output_ts_offset", "0.5"});
    const auto videoTrack = find(childAtoms(remux, find(topLevelAtoms(remux), "moov")), "trak");
    // find throws when a box is missing, so this line alone checks that the first track of the
    // remux has an edit list.
    find(childAtoms(remux, find(childAtoms(remux, videoTrack), "edts")), "elst");  // there is one

    auto reader = openMemoryMovie(memorySource(remux));
    EXPECT_EQ(reader->frameRateNumerator(), 25);
    EXPECT_EQ(reader->frameRateDenominator(), 1);
    expectSamples(*reader, first);
    ASSERT_TRUE(reader->hasAudio());
    // 4000 is the four 1000-frame audio chunks of first.
    ASSERT_EQ(reader->numAudioFrames(), 4000u);
    std::vector<uint8_t> out;
    // The expected bytes run from byte 6000 of pcm (1500 frames of 4 bytes each) to its end.
    reader->readAudio(1500, 2500, out);
    EXPECT_EQ(text(out), first.pcm.substr(1500 * 4));
    reader->readAudio(0, 4000, out);
    EXPECT_EQ(text(out), first.pcm);
}

// The last video stream with the codec's tag is the one read, whatever streams stand around it.
TEST_F(FixtureTest, ReadsTheLastVideoStreamWithTheCodecTag)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const WrittenMovie* expected;
        bool audio;
    } cases[] = {
        {"two tagged, second last", {"-i", "first", "-i", "second", "-map", "0:v", "-map", "1:v", "-map", "0:a", "-c", "copy"}, &second, true},
        {"two tagged, first last", {"-i", "first", "-i", "second", "-map", "1:v", "-map", "0:v", "-c", "copy"}, &first, false},
        {"another tag last",
         {"-i", "first", "-i", "second", "-map", "0:v", "-map", "1:v", "-c", "copy", "-tag:v:1", "abcd"}, &first, false},
    };
    // In each case the expected movie is the one whose stream is the last video stream carrying
    // the writer's tag; audio is present only when 0:a was mapped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = openMemoryMovie(memorySource(ffmpeg(c.arguments)));
        expectSamples(*reader, *c.expected);
        EXPECT_EQ(reader->hasAudio(), c.audio);
    }
}

TEST_F(FixtureTest, RefusesMoviesItCannotServe)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* error;
        std::vector<std::string> log;  // the thrown text is the same for every codec; the log names it
    } cases[] = {
        {"big-endian audio", {"-i", "first", "-map", "0", "-c:v", "copy", "-c:a", "pcm_s16be"}, "unhandled audio codec id",
         {"sound coded as pcm_s16be: only 8-, 16- and 32-bit integer PCM, little-endian, is read"}},
        {"floating-point audio", {"-i", "first", "-map", "0", "-c:v", "copy", "-c:a", "pcm_f32le"},
         "unhandled audio codec id", {"sound coded as pcm_f32le: only 8-, 16- and 32-bit integer PCM, little-endian, is read"}},
        {"no video", {"-i", "first", "-vn", "-c:a", "copy"}, "could not find video stream", {}},
        {"video with another tag", {"-i", "first", "-map", "0", "-c", "copy", "-tag:v", "abcd"}, "could not find video stream",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = memorySource(ffmpeg(c.arguments));
        try {
            // Opening must throw; in every case the source is still closed once, and only the
            // codec cases leave a log entry.
            openMemoryMovie(source);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(source->closes, 1);
        EXPECT_EQ(source->log, c.log);
    }
}

// Cut anywhere, a movie either does not open or serves the samples it still holds whole and
// refuses the others: never a sample cut short.
TEST_F(FixtureTest, TruncatedMoviesNeverServeAPartialSample)
{
    // A six-frame movie with a 500-byte first sample and two audio chunks, so that cuts fall
    // inside both video and audio samples.
    MovieSpec spec;
    spec.frames = 6;
    spec.firstSampleBytes = 500;
    spec.withAudio = true;
    spec.audioChunkFrames = {1000, 1000};
    spec.settings.reserveHeader = true;  // header first, so that cutting leaves it whole
    const WrittenMovie headerFirst = writeMovie(spec);
    // Both movies are cut at every multiple of 97 bytes below their size.
    for (const WrittenMovie* cutMovie : {static_cast<const WrittenMovie*>(&first), &headerFirst}) {
        const WrittenMovie& movie = *cutMovie;
        int opened = 0;
        for (size_t cut = 0; cut < movie.bytes.size(); cut += 97) {
            SCOPED_TRACE(cut);
            const auto source = memorySource(movie.bytes.substr(0, cut));
            std::unique_ptr<MovieReader> reader;
            // A cut that breaks the structure must throw on opening and still close the source
            // exactly once.
            try {
                reader = openMemoryMovie(source);
            } catch (const std::runtime_error&) {
                EXPECT_EQ(source->closes, 1);
                continue;
            }
            ++opened;
            std::vector<uint8_t> out;
            for (int frame = 0; frame < int(reader->numFrames()); ++frame) {
                // Each frame either comes back whole and equal to the written one or throws the
                // end-of-file error that names it.
                try {
                    reader->readVideoFrame(frame, out);
                    EXPECT_EQ(text(out), movie.video[size_t(frame)]) << "frame " << frame;
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), "could not read frame " + std::to_string(frame) + " - End of file");
                }
            }
            if (reader->hasAudio()) {
                // Audio must be all or nothing: any error is accepted here, but a returned result
                // must equal the whole of pcm.
                try {
                    reader->readAudio(0, reader->numAudioFrames(), out);
                    EXPECT_EQ(text(out), movie.pcm);
                } catch (const std::runtime_error&) {
                }
            }
            // Destroying the reader closes the source, and only once.
            reader.reset();
            EXPECT_EQ(source->closes, 1);
        }
        // Only the header-first movie must open at least once; no cut of first is required to
        // leave a usable header.
        if (cutMovie == &headerFirst) {
            EXPECT_GT(opened, 0);
        }
    }
}

} // namespace
