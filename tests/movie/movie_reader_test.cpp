// Movies written by the movie writer, read back from memory, and what the reader does with
// callbacks and header values that misbehave.

#include "movie/movie_reader.h"

#include "tests/movie/memory_movie_source.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/written_movie.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <climits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using movie_test::memorySource;
using movie_test::MemorySource;
using movie_test::MovieSpec;
using movie_test::openMemoryMovie;
using movie_test::putBigEndian32;
using movie_test::trackBox;
using movie_test::writeMovie;
using movie_test::WrittenMovie;

// Copies the bytes into a string, so comparisons against the strings a WrittenMovie keeps for its
// pictures and sound show readable text when they fail.
std::string bytesAsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The text of what `action` throws; fails the test when it throws nothing.
template <typename Action>
std::string errorOf(Action&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    // Reached only when the action returned normally. ADD_FAILURE records a failure without
    // stopping the test, and the empty result also fails any comparison that expects a message.
    ADD_FAILURE() << "no exception";
    return {};
}

// Only the audio fields change; the rest of the spec keeps its defaults. The chunk list gives each
// chunk's length in sample frames, so {1000, 1000, 500} is a 2500-frame track.
MovieSpec withAudio(AudioDef audio, std::vector<size_t> chunks)
{
    MovieSpec spec;
    spec.withAudio = true;
    spec.audio = audio;
    spec.audioChunkFrames = std::move(chunks);
    return spec;
}

TEST(MovieReaderTest, ReadsBackWhatTheWriterWrote)
{
    struct Case {
        const char* name;
        MovieSpec spec;
        int rateNumerator, rateDenominator;
    };
    std::vector<Case> cases;
    cases.push_back({"video only at 25/1", MovieSpec{}, 25, 1});
    // The AudioDef fields run channels, sample rate, bytes per sample, encoding, so {2, 48000, 2,
    // kAudioSigned} is 16-bit stereo at 48000 Hz.
    cases.push_back({"16-bit stereo at 30000/1001", withAudio({2, 48000, 2, kAudioSigned}, {1000, 1000, 500}), 30000, 1001});
    cases.push_back({"signed 8-bit mono at 24/1", withAudio({1, 22050, 1, kAudioSigned}, {777}), 24, 1});
    cases.push_back({"unsigned 8-bit", withAudio({2, 8000, 1, kAudioUnsigned}, {300, 300}), 25, 1});
    cases.push_back({"32-bit, six channels, at 60/1", withAudio({6, 96000, 4, kAudioSigned}, {2048}), 60, 1});
    cases.push_back({"reserved header", withAudio({2, 44100, 2, kAudioSigned}, {4410}), 25, 1});
    // Cases 0, 3 and 5 keep the spec's default rate, which their expectations take to be 25/1.
    cases[1].spec.settings.rate = {30000, 1001};
    cases[2].spec.settings.rate = {24, 1};
    cases[4].spec.settings.rate = {60, 1};
    // The header is written before the samples with 100 bytes kept for metadata; the reader must
    // still find every sample behind it.
    cases[5].spec.settings.reserveHeader = true;
    cases[5].spec.settings.metadataReserve = 100;

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets the same frame count and picture size, so one set of expectations covers
        // them all.
        c.spec.frames = 7;
        c.spec.settings.width = 320;
        c.spec.settings.height = 180;
        const WrittenMovie movie = writeMovie(c.spec);
        const auto source = memorySource(movie.bytes);
        auto reader = openMemoryMovie(source);

        EXPECT_EQ(reader->width(), 320);
        EXPECT_EQ(reader->height(), 180);
        EXPECT_EQ(reader->frameRateNumerator(), c.rateNumerator);
        EXPECT_EQ(reader->frameRateDenominator(), c.rateDenominator);
        EXPECT_EQ(reader->fileSize(), int64_t(movie.bytes.size()));
        ASSERT_EQ(reader->numFrames(), 7);
        std::vector<uint8_t> out;
        // The frames are read out of order, backward and forward, and frame 0 is read again at the
        // end. Each read therefore has to seek, not continue from the last position.
        for (int frame : {0, 6, 3, 4, 1, 2, 5, 0}) {
            reader->readVideoFrame(frame, out);
            EXPECT_EQ(bytesAsText(out), movie.video[size_t(frame)]) << "frame " << frame;
        }

        ASSERT_EQ(reader->hasAudio(), c.spec.withAudio);
        // A movie with no sound throws on every audio accessor instead of returning empty values.
        if (!c.spec.withAudio) {
            EXPECT_EQ(errorOf([&] { reader->audioDef(); }), "no audio");
            EXPECT_EQ(errorOf([&] { reader->numAudioFrames(); }), "no audio");
            EXPECT_EQ(errorOf([&] { reader->readAudio(0, 0, out); }), "no audio");
            continue;
        }
        const AudioDef& def = reader->audioDef();
        EXPECT_EQ(def.channels, c.spec.audio.channels);
        EXPECT_EQ(def.sampleRate, c.spec.audio.sampleRate);
        EXPECT_EQ(def.bytesPerSample, c.spec.audio.bytesPerSample);
        EXPECT_EQ(def.encoding, c.spec.audio.encoding);
        // Bytes per sample frame. For 16-bit stereo this is 2 * 2 = 4, so a 2500-frame track must
        // give 10000 bytes of PCM.
        const size_t frameBytes = size_t(def.channels * def.bytesPerSample);
        const size_t frames = reader->numAudioFrames();
        ASSERT_EQ(frames * frameBytes, movie.pcm.size());
        // Start and count are in sample frames, not bytes.
        reader->readAudio(0, frames, out);
        EXPECT_EQ(bytesAsText(out), movie.pcm);
        // An empty range that ends exactly at the end is allowed, and it leaves the buffer empty.
        reader->readAudio(frames, 0, out);
        EXPECT_TRUE(out.empty());
        // A range one frame past the end is refused. So is a count of SIZE_MAX, where start +
        // count would wrap around if computed naively.
        EXPECT_EQ(errorOf([&] { reader->readAudio(frames - 1, 2, out); }), "attempt to read past end of audio");
        EXPECT_EQ(errorOf([&] { reader->readAudio(1, SIZE_MAX, out); }), "attempt to read past end of audio");
    }
}

TEST(MovieReaderTest, RefusesFramesOutsideTheMovie)
{
    const WrittenMovie movie = writeMovie(MovieSpec{});
    auto reader = openMemoryMovie(memorySource(movie.bytes));
    std::vector<uint8_t> out{1, 2, 3};
    // The default spec writes five frames, so 5 is the first frame past the end. INT_MIN and
    // INT_MAX test the extremes; the message echoes the number as given.
    for (int frame : {-1, 5, INT_MIN, INT_MAX}) {
        EXPECT_EQ(errorOf([&] { reader->readVideoFrame(frame, out); }),
                  "could not read frame " + std::to_string(frame) + " - frame out of range");
    }
    // Failed reads leave the output buffer untouched.
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    // The reader still works after the refusals.
    reader->readVideoFrame(4, out);
    EXPECT_EQ(bytesAsText(out), movie.video[4]);
}

// The packet that holds a frame starts before it: any range, in any order, on a fresh reader.
TEST(MovieReaderTest, ReadsAudioRangesAnywhereInAnyOrder)
{
    // Four 1000-frame chunks and a 37-frame tail of 16-bit stereo, 4 bytes per sample frame.
    const WrittenMovie movie = writeMovie(withAudio({2, 48000, 2, kAudioSigned}, {1000, 1000, 1000, 1000, 37}));
    const size_t frames = 4037;
    // A fixed seed makes every run draw the same ranges.
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        // Each round opens a fresh reader but keeps drawing from the same generator, so every
        // round reads different ranges.
        auto reader = openMemoryMovie(memorySource(movie.bytes));
        std::vector<uint8_t> out;
        for (int i = 0; i < 40; ++i) {
            const size_t start = random() % frames;
            // The count runs from 0 to the lesser of the frames left and 1500. Ranges over 1000
            // frames must cross a chunk boundary, and zero-length ranges are included.
            const size_t count = random() % (std::min<size_t>(frames - start, 1500) + 1);
            reader->readAudio(start, count, out);
            // At 4 bytes per frame, start 1000 with count 2 compares bytes 4000 to 4007.
            ASSERT_EQ(bytesAsText(out), movie.pcm.substr(start * 4, count * 4)) << start << "+" << count;
        }
    }
}

// The sound lasts as long as its track says, also where none of its samples can be read: here a
// cut took them away with the end of the file. Never as long as the pictures, which would claim
// sound the file never held.
TEST(MovieReaderTest, SoundCutOffLastsAsLongAsItsTrack)
{
    // Unsigned 8-bit mono is one byte per sample frame, so the track's PCM is 500 bytes long.
    MovieSpec spec = withAudio({1, 8000, 1, kAudioUnsigned}, {500});
    // A reserved header puts the moov box ahead of the media data, so the header survives the cut
    // below.
    spec.settings.reserveHeader = true;
    const WrittenMovie movie = writeMovie(spec);
    // The cut falls where the PCM bytes first appear, so the sound and everything after it are
    // lost.
    const size_t soundStart = movie.bytes.find(movie.pcm);
    ASSERT_NE(soundStart, std::string::npos);
    auto reader = openMemoryMovie(memorySource(movie.bytes.substr(0, soundStart)));
    ASSERT_TRUE(reader->hasAudio());
    // The 500 comes from the track's header alone, since none of the samples remain.
    EXPECT_EQ(reader->numAudioFrames(), 500u);
    std::vector<uint8_t> out;
    // Any error text is accepted; only the throw is checked.
    EXPECT_FALSE(errorOf([&] { reader->readAudio(0, 2, out); }).empty());
    reader->readVideoFrame(0, out);
    EXPECT_EQ(bytesAsText(out), movie.video[0]);
}

TEST(MovieReaderTest, ClosesTheFileOnceWhateverHappens)
{
    const WrittenMovie movie = writeMovie(MovieSpec{});
    {
        const auto source = memorySource(movie.bytes);
        // Destroying the reader must close the source once, and no callback may run after that.
        openMemoryMovie(source).reset();
        EXPECT_EQ(source->closes, 1);
        EXPECT_EQ(source->callsAfterClose, 0);
    }
    // A failed open has closed the file when the exception leaves, even with a throwing close.
    for (bool closeThrows : {false, true}) {
        // "not a movie at all" is 18 bytes, the size passed to the constructor below.
        const auto source = memorySource("not a movie at all");
        const std::string error = errorOf([&] {
            // The reader is built directly, with no log callback, so the close callback can be
            // made to throw. The constructor throws because the bytes are not a movie.
            MovieReader reader(
                movie_test::kReaderTag, 18, [source](uint8_t* b, int n) { return source->read(b, n); },
                [source](int64_t o, int w) { return source->seek(o, w); }, nullptr,
                [source, closeThrows]() -> int {
                    source->close();
                    if (closeThrows)
                        throw std::runtime_error("close fault");
                    return 0;
                });
        });
        // The open failure is what comes out; a throwing close does not replace it and still
        // counts as one close.
        EXPECT_EQ(error, "format could not open input");
        EXPECT_EQ(source->closes, 1);
    }
}

TEST(MovieReaderTest, AnswersTheDemuxerInItsOwnTerms)
{
    const WrittenMovie movie = writeMovie(MovieSpec{});
    // Once with the true size and once with -1 for an unknown size.
    for (int64_t size : {int64_t(movie.bytes.size()), int64_t(-1)}) {
        SCOPED_TRACE(size);
        const auto source = memorySource(movie.bytes);
        auto reader = openMemoryMovie(source, size);  // an unknown size still opens
        std::vector<uint8_t> out;
        reader->readVideoFrame(2, out);
        EXPECT_EQ(bytesAsText(out), movie.video[2]);

        const int seeks = source->seeks;
        // AVSEEK_SIZE is answered with the size given at open, -1 included, without calling the
        // seek callback.
        EXPECT_EQ(MovieReader::c_onSeek(reader.get(), 0, AVSEEK_SIZE), size);
        EXPECT_EQ(source->seeks, seeks);
        // The end of the file is FFmpeg's end-of-file code: 0 would mean "nothing yet".
        EXPECT_EQ(MovieReader::c_onSeek(reader.get(), 0, AVSEEK_FORCE), 0);
        // The source's position is moved directly to the end, so the next read finds no bytes.
        source->position = int64_t(movie.bytes.size());
        uint8_t buffer[16];
        EXPECT_EQ(MovieReader::c_onRead(reader.get(), buffer, 16), AVERROR_EOF);
        source->position = 0;
        // From the start, a full 16-byte read comes back.
        EXPECT_EQ(MovieReader::c_onRead(reader.get(), buffer, 16), 16);
    }
}

// A file that fails under an open movie says so, in FFmpeg's words for an input/output error.
TEST(MovieReaderTest, AFileThatFailsIsNamedAsSuch)
{
    const WrittenMovie movie = writeMovie(withAudio({2, 48000, 2, kAudioSigned}, {1000, 1000}));
    auto source = memorySource(movie.bytes);
    // A 4096-byte buffer cannot hold the whole movie, so later reads must go back to the read
    // callback, which throws from then on.
    auto reader = openMemoryMovie(source, -2, 4096);  // a buffer that holds less than the movie
    source->throwOnRead = true;
    std::vector<uint8_t> out;
    // "Input/output error" is the error text for AVERROR(EIO), the code the callbacks return when
    // they throw.
    EXPECT_EQ(errorOf([&] { reader->readVideoFrame(3, out); }), "could not read frame 3 - Input/output error");
    EXPECT_EQ(errorOf([&] { reader->readAudio(0, 10, out); }), "could not read audio frame - Input/output error");
}

TEST(MovieReaderTest, ReportsFailingCallbacksToTheLog)
{
    const WrittenMovie movie = writeMovie(MovieSpec{});
    auto source = memorySource(movie.bytes);
    // Reads throw from the start, so opening fails with the generic open message. The log keeps
    // the callback's own failure first.
    source->throwOnRead = true;
    EXPECT_EQ(errorOf([&] { openMemoryMovie(source); }), "format could not open input");
    ASSERT_FALSE(source->log.empty());
    EXPECT_EQ(source->log.front(), "could not read");

    source = memorySource(movie.bytes);
    auto reader = openMemoryMovie(source);
    // The log is cleared so that only the seek failure's entry is checked.
    source->throwOnSeek = true;
    source->log.clear();
    // FFmpeg's code for an input/output error: -1 would read as "Operation not permitted".
    EXPECT_EQ(MovieReader::c_onSeek(reader.get(), 0, 0), AVERROR(EIO));
    EXPECT_EQ(source->log, std::vector<std::string>{"could not seek"});
    source->throwOnSeek = false;
    EXPECT_EQ(MovieReader::c_onSeek(reader.get(), -1, 0), AVERROR(EIO));  // the callback's own -1

    // A read callback that claims more bytes than it was asked for would make the demuxer read
    // past its buffer.
    const auto liar = memorySource(movie.bytes);
    // This read callback claims 8 bytes whenever it is asked for 7.
    MovieReader lying(
        movie_test::kReaderTag, int64_t(movie.bytes.size()),
        [liar](uint8_t* b, int n) { return n == 7 ? size_t(8) : liar->read(b, n); },
        [liar](int64_t o, int w) { return liar->seek(o, w); }, [liar](const char* t) { liar->log.emplace_back(t); },
        [liar] { return liar->close(); });
    uint8_t buffer[8];
    // c_onRead compares the answer with the requested count, and it refuses the call with EIO and
    // a log entry rather than pass the claim on.
    EXPECT_EQ(MovieReader::c_onRead(&lying, buffer, 7), AVERROR(EIO));
    EXPECT_EQ(liar->log, std::vector<std::string>{"read callback answered more bytes than asked for"});
}

// Header values that would make the reader allocate what the file cannot hold or divide by zero.
TEST(MovieReaderTest, RefusesHeaderValuesTheFileCannotBackUp)
{
    const WrittenMovie movie = writeMovie(withAudio({2, 48000, 2, kAudioSigned}, {1000, 1000}));
    // Box paths inside a track: track 0 is the pictures, track 1 the sound.
    const std::vector<std::string> mdhd{"mdia", "mdhd"};
    const std::vector<std::string> stts{"mdia", "minf", "stbl", "stts"};
    struct Edit {
        int track;
        std::vector<std::string> path;
        // In a version 0 mdhd, the time scale is at 20 and the duration at 24. In stts, the first
        // entry's sample count is at 16 and its sample delta at 20.
        uint64_t offset;  // from the box's size field
        uint32_t value;
    };
    const struct {
        const char* name;
        std::vector<Edit> edits;
        std::string error;
    } cases[] = {
        {"audio lasting 2^28 sample frames",
         {{1, mdhd, 24, 0x10000000}, {1, stts, 16, 0x10000000}},
         "audio stream duration out of range"},
        {"video samples lasting nothing", {{0, stts, 20, 0}}, "video stream has no valid frame rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = movie.bytes;
        for (const Edit& edit : c.edits)
            putBigEndian32(file, trackBox(file, edit.track, edit.path).offset + edit.offset, edit.value);
        const auto source = memorySource(file);
        EXPECT_EQ(errorOf([&] { openMemoryMovie(source); }), c.error);
        // A refused open still closes the source once.
        EXPECT_EQ(source->closes, 1);
    }

    // More samples claimed than stored: the missing ones fail, the stored ones still read.
    std::string file = movie.bytes;
    // The pictures' first stts entry now claims 0x7fffffff samples, but only five are stored.
    putBigEndian32(file, trackBox(file, 0, stts).offset + 16, 0x7fffffff);
    auto reader = openMemoryMovie(memorySource(file));
    // The frame count follows the table, not the stored data.
    EXPECT_EQ(reader->numFrames(), 0x7fffffff);
    std::vector<uint8_t> out;
    // Frame 4 is the last stored sample, so it still reads; frame 5 exists only in the table.
    reader->readVideoFrame(4, out);
    EXPECT_EQ(bytesAsText(out), movie.video[4]);
    EXPECT_EQ(errorOf([&] { reader->readVideoFrame(5, out); }),
              "could not seek to read frame 5 - the movie is damaged: it has no sample at that time");
}

} // namespace
