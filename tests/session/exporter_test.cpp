#include "session/exporter.h"

#include "tests/movie/movie_probe.h"
#include "tests/movie/writer_fixture.h"
#include "tests/session/export_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using session_test::dispatchUntilRefused;
using session_test::ExportHarness;
using session_test::pool;
using session_test::failureOf;
using session_test::framesUpTo;
using session_test::waitUntil;

TEST(Exporter, SamplesFollowTheDispatchOrderWhateverOrderWorkersFinishIn)
{
    constexpr int64_t kFrames = 40;
    for (const int workers : {1, 2, 4, 8}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        ExportHarness harness;
        harness.codec->seed = uint32_t(workers);
        harness.codec->maxDelayMicros = 3000;
        harness.start(pool(workers));
        for (int64_t id = 0; id < kFrames; ++id)
            harness.dispatchFrame(id);
        harness.exporter->close();
        EXPECT_EQ(harness.codec->encodesStarted, kFrames);
        EXPECT_EQ(harness.videoFrameIds(), framesUpTo(kFrames));
    }
}

TEST(Exporter, DispatcherWaitsWhileTheEncodeQueueIsAtItsLimit)
{
    const struct {
        int workers;
        int queued;  // jobs waiting for a worker when the dispatcher stops
    } cases[] = {{1, 1}, {2, 1}, {4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers");
        ExportHarness harness;
        harness.start(pool(c.workers));
        harness.codec->shutGate();
        const int accepted = c.workers + c.queued;  // one in the hands of each worker
        std::thread host([&] {
            for (int64_t id = 0; id <= accepted; ++id)
                harness.dispatchFrame(id);
        });
        waitUntil([&] { return harness.codec->encodesStarted == c.workers && harness.codec->copies >= accepted; });
        // Still waiting a while later: the next frame's pixels were not taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(harness.codec->copies, accepted);
        harness.codec->openGate();
        host.join();
        harness.exporter->close();
        EXPECT_EQ(harness.videoFrameIds(), framesUpTo(accepted + 1));
    }
}

TEST(Exporter, WorkerPoolFollowsItsConfiguration)
{
    const int automatic = automaticMaxWorkers();
    const int ceiling = workerCeiling();
    const struct {
        ExporterConfiguration configured;
        int initial;
        int limit;
        bool grows;  // during an export whose writer is mostly idle
    } cases[] = {
        {{1, -1}, 1, automatic, true},
        {{1, 3}, 1, 3, true},
        {{3, 2}, 2, 2, false},  // no more to start with than the maximum
        {{2, 2}, 2, 2, false},
        {{2, 0}, 1, 1, false},  // a maximum of no worker would take no job
        {{0, 4}, 1, 4, true},      // a pool without workers would never take a job
        {{-3, 1}, 1, 1, false},
        {{2, -7}, 2, automatic, true},  // no meaning of its own: as -1
        {{100000, 10000}, ceiling, ceiling, false},  // thousands of workers would stall the machine
        {{1, ceiling + 1}, 1, ceiling, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("initialWorkers " + std::to_string(c.configured.initialWorkers) + ", maxWorkers " +
                     std::to_string(c.configured.maxWorkers));
        ExportHarness harness;
        harness.codec->minDelayMicros = 500;
        harness.codec->maxDelayMicros = 1500;
        harness.start(c.configured);
        EXPECT_EQ(harness.exporter->workerCount(), size_t(c.initial));
        EXPECT_EQ(harness.exporter->maxWorkers(), c.limit);
        for (int64_t id = 0; id < 24; ++id)
            harness.dispatchFrame(id);
        const int final = int(harness.exporter->workerCount());
        if (c.grows && c.limit > c.initial) {
            EXPECT_GT(final, c.initial);
            EXPECT_LE(final, c.limit);
        } else {
            EXPECT_EQ(final, c.initial);
        }
        EXPECT_EQ(failureOf([&] { harness.exporter->close(); }), "");
    }
}

// Each video job holds a whole frame: large frames are held three of 1080p at a time (at least
// two), however many workers there are; small ones as the queue and the workers allow.
TEST(Exporter, FramesInFlightAreBoundedByTheirSize)
{
    const struct {
        FrameDef frameDef;
        int jobs;  // held at once while every encode waits
    } cases[] = {
        {FrameDef(1920, 1080, 0x20101), 3},
        {FrameDef(3840, 2160, 0x20101), 2},
        {FrameDef(1280, 720, 0x20101), 6},
        {session_test::kFrameDef, 7},  // four workers and three waiting for them
    };
    constexpr int64_t kFrames = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameDef.width) + "x" + std::to_string(c.frameDef.height));
        ExportHarness harness;
        harness.start(pool(4), false, c.frameDef);
        harness.codec->shutGate();
        const size_t rowBytes = size_t(c.frameDef.width) * 4;
        std::thread host([&] {
            std::vector<uint8_t> pixels(rowBytes * size_t(c.frameDef.height));
            for (int64_t id = 0; id < kFrames; ++id) {
                std::memcpy(pixels.data(), &id, sizeof id);
                harness.exporter->dispatchVideo(id, pixels.data(), rowBytes, 0);
            }
        });
        waitUntil([&] { return harness.codec->copies == c.jobs; });
        // Still waiting a while later: no further job was made.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(harness.codec->copies, c.jobs);
        EXPECT_EQ(harness.codec->jobsMade, c.jobs);
        harness.codec->openGate();
        host.join();
        harness.exporter->close();
        EXPECT_EQ(harness.codec->jobsMade, c.jobs);
        EXPECT_EQ(harness.videoFrameIds(), framesUpTo(kFrames));
    }
}

TEST(Exporter, FrameTimesMustGrow)
{
    const struct {
        std::vector<int64_t> times;
        std::vector<int64_t> written;  // the times not refused
    } cases[] = {
        {{0, 1, 2, 2, 3}, {0, 1, 2, 3}},  // a refused frame leaves the counter as it was
        {{0, 5, 3}, {0, 5, 3}},           // the counter grows by one per frame: 0, 1, 2
        {{4, 4, 5}, {4, 5}},
    };
    for (const auto& c : cases) {
        ExportHarness harness;
        harness.start(pool(2));
        std::vector<int64_t> written;
        for (const int64_t time : c.times) {
            const std::string failure = failureOf([&] { harness.dispatchFrame(time); });
            if (failure.empty())
                written.push_back(time);
            else
                EXPECT_EQ(failure, "plugin fault: frames delivered out of order");
        }
        EXPECT_EQ(written, c.written);
        harness.exporter->close();
        EXPECT_EQ(harness.videoFrameIds(), c.written);
    }
}

TEST(Exporter, AudioChunksReachTheMovieUnchangedAtTheirTime)
{
    constexpr int64_t kFrames = 6;
    constexpr int kSampleFramesPerVideoFrame = session_test::kAudioRate / 25;
    ExportHarness harness;
    harness.codec->maxDelayMicros = 2000;
    harness.start(pool(4), true);
    std::string pcm;
    for (int64_t id = 0; id < kFrames; ++id) {
        harness.dispatchFrame(id);
        const std::string chunk = movie_test::sampleBytes(
            uint32_t(100 + id),
            size_t(kSampleFramesPerVideoFrame * session_test::kAudioChannels * session_test::kAudioBytesPerSample));
        harness.dispatchAudio(id * kSampleFramesPerVideoFrame, chunk);
        pcm += chunk;
    }
    harness.exporter->close();
    EXPECT_EQ(harness.videoFrameIds(), framesUpTo(kFrames));
    const std::string decoded = movie_test::decodeAudio(harness.saveMovie(), "s16le");
    EXPECT_EQ(decoded.size(), pcm.size());
    EXPECT_TRUE(decoded == pcm) << "decoded audio differs";
}

TEST(Exporter, ClosesOnceAndRefusesLaterFrames)
{
    ExportHarness harness;
    harness.start(pool(2));
    for (int64_t id = 0; id < 3; ++id)
        harness.dispatchFrame(id);
    harness.exporter->close();
    EXPECT_EQ(failureOf([&] { harness.exporter->close(); }), "");
    EXPECT_EQ(dispatchUntilRefused(harness, 3, 1), "error while exporting");
    EXPECT_EQ(failureOf([&] { harness.dispatchAudio(0, "pcm"); }), "error while exporting");
    harness.exporter.reset();
    EXPECT_EQ(harness.file->closes, 1);
    EXPECT_EQ(harness.videoFrameIds(), framesUpTo(3));
}

TEST(Exporter, DestroyingTheSessionFinishesTheMovie)
{
    ExportHarness harness;
    harness.codec->maxDelayMicros = 1000;
    harness.start(pool(3));
    for (int64_t id = 0; id < 10; ++id)
        harness.dispatchFrame(id);
    harness.exporter.reset();
    EXPECT_EQ(harness.file->closes, 1);
    EXPECT_EQ(harness.videoFrameIds(), framesUpTo(10));
}

} // namespace
