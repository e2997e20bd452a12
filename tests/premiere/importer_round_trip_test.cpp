// A movie as the exporter writes it, read back through the importer the way Premiere Pro reads
// one: its description, frames at their times, its whole sound.

#include "tests/premiere/import_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_test::ImportFixture;
using premiere_test::kBgra16;

class ImportRoundTrip : public ImportFixture {};

int16_t sampleAt(const std::string& pcm, size_t index)
{
    int16_t value;
    std::memcpy(&value, pcm.data() + 2 * index, 2);
    return value;
}

// The host's float sample as 16-bit PCM again.
int fromHostFloat(float value)
{
    return int(std::lround((double(value) + 1.0) * 32767.5 - 32768.0));
}

TEST_F(ImportRoundTrip, FramesAreTheCodecsDecodeAndTheSoundWhatWentIn)
{
    constexpr int kWidth = 64, kHeight = 48, kFrames = 50;
    const auto movie = premiere_test::exportedMovie(dir_ / "exported.mov", kWidth, kHeight, kFrames, true);
    const imFileInfoRec8 info = openAndDescribe(movie.path.string());
    ASSERT_EQ(info.videoInfo.imageWidth, kWidth);
    ASSERT_EQ(info.videoDuration / info.videoSampleSize, kFrames);

    for (const int frame : {0, 25, 49}) {
        PPixHand buffer = nullptr;
        ASSERT_EQ(frameAt(timeOf(frame, info), buffer, kWidth, kHeight), 0) << frame;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(rowsOf(buffer, kWidth, kHeight),
                  premiere_test::codecDecode(movie.written.video[size_t(frame)], kWidth, kHeight))
            << "frame " << frame;
        EXPECT_EQ(host_.frames().dispose(buffer), 0);
    }

    // The whole sound in blocks that do not divide it, as the host asks for it.
    const int64_t total = info.audioDuration;
    ASSERT_EQ(size_t(total) * 4, movie.written.pcm.size());
    constexpr uint32_t kBlock = 7000;
    std::vector<float> left(kBlock), right(kBlock);
    float* buffers[] = {left.data(), right.data()};
    int largest = 0;
    for (int64_t start = 0; start < total; start += kBlock) {
        ASSERT_EQ(driver_.importAudio(start, kBlock, buffers), 0) << start;
        for (int64_t i = 0; i < kBlock && start + i < total; ++i)
            for (int c = 0; c < 2; ++c) {
                const int in = sampleAt(movie.written.pcm, size_t(start + i) * 2 + size_t(c));
                largest = std::max(largest, std::abs(fromHostFloat(buffers[c][i]) - in));
            }
    }
    EXPECT_LE(largest, 1);

    EXPECT_EQ(driver_.quietFile(), 0);
    EXPECT_EQ(driver_.closeFile(), 0);
    EXPECT_EQ(host_.faults().calls(HostOperation::LockHandle), host_.faults().calls(HostOperation::UnlockHandle));
}

TEST_F(ImportRoundTrip, FramesFollowTheirTimesAndAZeroSizeAsksForTheMovies)
{
    constexpr int kWidth = 48, kHeight = 32;
    movie_test::MovieSpec spec;
    spec.settings.width = kWidth;
    spec.settings.height = kHeight;
    spec.settings.rate = {30000, 1001};
    spec.samples = premiere_test::encodedFrames(kWidth, kHeight, 4);
    const auto movie = premiere_test::writeImportMovie(dir_ / "ntsc.mov", spec);
    const imFileInfoRec8 info = openAndDescribe(movie.path.string());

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
        imFrameFormat wanted{0, 0, kBgra16};
        PPixHand buffer = nullptr;
        ASSERT_EQ(driver_.getSourceVideo(c.time, wanted, buffer), 0) << c.time;
        EXPECT_EQ(wanted.width, kWidth);
        EXPECT_EQ(wanted.height, kHeight);
        prRect bounds{};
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
