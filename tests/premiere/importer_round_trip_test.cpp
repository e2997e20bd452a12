// A movie exported through the plug-in's exporter, read back through its importer the way Premiere
// Pro reads one: its description, frames at their times, its whole sound.

#include "tests/premiere/import_fixture.h"

#include "hosts/premiere/sequence_media.h"

#include "platform/premiere_sdk/pr_audio_suites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_test::ImportFixture;
using premiere_test::kBgra16;

// Takes the host, importer, folder and helpers from ImportFixture unchanged; it only gives these
// tests their own suite name.
class ImportRoundTrip : public ImportFixture {};

// The host's float sample as 16-bit PCM again.
int sixteenBit(float value)
{
    // Inverts the importer's mapping of 16-bit PCM onto -1 to 1, so -1 gives -32768 and 1 gives
    // 32767. An imported 0 arrives as 65536/65535 - 1, and (1 + that) * 32767.5 - 32768 = 32767.5
    // + 0.5 - 32768 = 0.
    return int(std::lround((double(value) + 1.0) * 32767.5 - 32768.0));
}

TEST_F(ImportRoundTrip, FramesAreTheCodecsDecodeAndTheSoundWhatWentIn)
{
    constexpr int kWidth = 64, kHeight = 48, kFrames = 50;
    ASSERT_NO_FATAL_FAILURE(openInstance(premiere_test::Sequence{kWidth, kHeight}));
    // The instance is closed once the movie is exported, so the reading below goes through the
    // importer alone.
    exDoExportRec exported = record("exported.mov", kFrames);
    ASSERT_EQ(exportInto(exported), 0);
    closeInstance();

    const std::string path = fileOf(exported).string();
    const imFileInfoRec8 info = openAndDescribe(path);
    ASSERT_EQ(info.videoInfo.imageWidth, kWidth);
    // The video duration divided by one sample's duration is the frame count, here 50.
    ASSERT_EQ(info.videoDuration / info.videoSampleSize, kFrames);
    // The coded samples as stored in the file; the codec's own decode of each is the picture every
    // imported frame must equal.
    const std::vector<std::string> samples = premiere_test::videoSamples(path);
    // The first, a middle and the last frame.
    for (const int frame : {0, 25, 49}) {
        PPixHand buffer = nullptr;
        ASSERT_EQ(frameAt(timeOf(frame, info), buffer, kWidth, kHeight), 0) << frame;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(rowsOf(buffer, kWidth, kHeight), premiere_test::codecDecode(samples[size_t(frame)], kWidth, kHeight))
            << "frame " << frame;
        // Each buffer is disposed, so the lock and unlock counts checked at the end can match.
        EXPECT_EQ(host_.frames().dispose(buffer), 0);
    }

    // The whole sound, in blocks that do not divide it, against what went into the movie: the
    // host's own rendering of it, made 16-bit by the host's Audio suite. Each imported sample, made
    // 16-bit again, is that within one step.
    ASSERT_EQ(info.hasAudio, 1);
    const int channels = info.audioInfo.numChannels;
    const int64_t total = info.audioDuration;
    // Fifty frames at 25 per second are two seconds of sound; at 48000 Hz that is 96000 samples.
    EXPECT_EQ(total, int64_t(info.audioInfo.sampleRate) * kFrames / 25);
    // Blocks of 7000 do not divide the whole; 96000 samples, for example, are 13 full blocks and a
    // last one of 5000.
    constexpr uint32_t kBlock = 7000;
    std::vector<std::vector<float>> imported(size_t(channels), std::vector<float>(kBlock, 0.0f));
    std::vector<std::vector<float>> rendered = imported;
    std::vector<float*> importedBuffers, renderedBuffers;
    for (int c = 0; c < channels; ++c) {
        importedBuffers.push_back(imported[size_t(c)].data());
        renderedBuffers.push_back(rendered[size_t(c)].data());
    }
    const auto tones = premiere_host::makeTones();
    const void* suite = nullptr;
    ASSERT_EQ(host_.basicSuite()->AcquireSuite(kPrSDKAudioSuite, kPrSDKAudioSuiteVersion, &suite), kSPNoError);
    const auto& audio = *static_cast<const PrSDKAudioSuite*>(suite);
    std::vector<int16_t> wentIn(size_t(kBlock) * size_t(channels));
    int largest = 0;
    for (int64_t start = 0; start < total; start += kBlock) {
        // Every request asks for a full block, so the last one reaches past the end; only `count`
        // samples of each block are compared.
        ASSERT_EQ(importer_.importAudio(start, kBlock, importedBuffers.data()), 0) << start;
        const auto count = uint32_t(std::min<int64_t>(kBlock, total - start));
        // Renders the same tones, from the same start, that went into the export.
        tones->render(start, count, info.audioInfo.sampleRate, renderedBuffers.data(), channels);
        // Interleaves the channels, which puts sample i of channel c at i * channels + c, the
        // index the comparison reads.
        ASSERT_EQ(audio.ConvertAndInterleaveTo16BitInteger(renderedBuffers.data(), wentIn.data(), uint32_t(channels),
                                                           count),
                  0);
        for (int c = 0; c < channels; ++c)
            for (uint32_t i = 0; i < count; ++i)
                largest = std::max(largest, std::abs(sixteenBit(imported[size_t(c)][i]) -
                                                     wentIn[size_t(i) * size_t(channels) + size_t(c)]));
    }
    // Released only after the last conversion has used the suite.
    host_.basicSuite()->ReleaseSuite(kPrSDKAudioSuite, kPrSDKAudioSuiteVersion);
    // One step allows for rounding on the way into the movie and back.
    EXPECT_LE(largest, 1);

    EXPECT_EQ(importer_.quietFile(), 0);
    EXPECT_EQ(importer_.closeFile(), 0);
    // Equal counts mean every handle that was locked was also unlocked.
    EXPECT_EQ(host_.faults().calls(HostOperation::LockHandle), host_.faults().calls(HostOperation::UnlockHandle));
}

TEST_F(ImportRoundTrip, FramesFollowTheirTimesAndAZeroSizeAsksForTheMovies)
{
    constexpr int kWidth = 48, kHeight = 32;
    movie_test::MovieSpec spec;
    spec.settings.width = kWidth;
    spec.settings.height = kHeight;
    // Frames last 1001/30000 s, so frame times are not whole multiples of a second's fraction.
    spec.settings.rate = {30000, 1001};
    spec.samples = premiere_test::encodedFrames(kWidth, kHeight, 4);
    const auto movie = premiere_test::writeImportMovie(folder_ / "ntsc.mov", spec);
    const imFileInfoRec8 info = openAndDescribe(movie.path.string());

    // One time exactly on frame 2 and one a tick before frame 3 both give frame 2. A tick before
    // frame 2 still gives frame 1, because times are truncated to the frame they fall in.
    const struct {
        prTime time;
        int frame;
    } cases[] = {
        {timeOf(2, info), 2},
        {timeOf(2, info) - 1, 1},
        {timeOf(3, info) - 1, 2},
        {0, 0},
    };
    for (const auto& c : cases) {
        // A width and height of 0 ask for the movie's own size, which the importer writes back
        // into `wanted`.
        imFrameFormat wanted{0, 0, kBgra16};
        PPixHand buffer = nullptr;
        ASSERT_EQ(importer_.getSourceVideo(c.time, wanted, buffer), 0) << c.time;
        EXPECT_EQ(wanted.width, kWidth);
        EXPECT_EQ(wanted.height, kHeight);
        prRect bounds{};
        // The buffer the host made is the movie's size as well, not the zero that was asked for.
        EXPECT_EQ(host_.frames().bounds(buffer, &bounds), 0);
        EXPECT_EQ(bounds.right, kWidth);
        EXPECT_EQ(bounds.bottom, kHeight);
        EXPECT_EQ(rowsOf(buffer, kWidth, kHeight),
                  premiere_test::codecDecode(movie.written.video[size_t(c.frame)], kWidth, kHeight))
            << c.time;
        host_.frames().dispose(buffer);
    }
}

} // namespace
