// Every failure ends in its own text, and the session still closes: nothing waits for ever.

#include "session/exporter.h"

#include "tests/session/export_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using movie_test::Fault;
using session_test::dispatchUntilRefused;
using session_test::ExportHarness;
using session_test::pool;
using session_test::failureOf;

// Once a worker has failed, dispatching is refused and closing reports it, once.
void expectFailedSession(ExportHarness& harness)
{
    // A failed worker need not refuse the very next dispatch, so up to 1000 frames are sent.
    // Dispatch reports a generic text, while close reports the writer's.
    EXPECT_EQ(dispatchUntilRefused(harness, 0, 1000), "error while exporting");
    EXPECT_EQ(failureOf([&] { harness.exporter->close(); }), "error writing");
    // A second close neither throws nor reports the failure again.
    EXPECT_EQ(failureOf([&] { harness.exporter->close(); }), "");
    // Destroying the exporter must not close the file a second time or call it after its close.
    harness.exporter.reset();
    EXPECT_EQ(harness.file->closes, 1);
    EXPECT_EQ(harness.file->callsAfterClose, 0);
}

TEST(ExporterFailure, EncodeFailureAtFrameK)
{
    const struct {
        int workers;
        int64_t failAt;
    } cases[] = {{1, 0}, {2, 3}, {4, 5}, {8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers, frame " + std::to_string(c.failAt));
        ExportHarness harness;
        harness.codec->seed = uint32_t(c.failAt);
        harness.codec->maxDelayMicros = 1000;
        harness.codec->failAtFrame = c.failAt;
        harness.start(pool(c.workers));
        expectFailedSession(harness);
    }
}

TEST(ExporterFailure, SampleWriteFailure)
{
    const struct {
        int workers;
        Fault fault;
    } cases[] = {{1, Fault::ReturnFailure}, {3, Fault::ThrowStd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers");
        ExportHarness harness;
        harness.codec->sampleSize = 300 * 1024;  // the muxer's buffer reaches the file after a few samples
        harness.start(pool(c.workers));
        // Every write after those already made, which means after the header, fails with the
        // chosen fault.
        harness.file->failWritesFrom = harness.file->writes;  // the header went through
        harness.file->writeFault = c.fault;
        expectFailedSession(harness);
        // The file keeps a record of the writes it failed.
        EXPECT_FALSE(harness.file->errors.empty());
    }
}

TEST(ExporterFailure, PixelCopyFailureLeavesOnlyThatFrameOut)
{
    const struct {
        int workers;
        std::vector<int64_t> badFrames;
        std::vector<int64_t> written;
    } cases[] = {
        {1, {2}, {0, 1, 3, 4, 5}},
        {4, {0, 3, 4}, {1, 2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers");
        ExportHarness harness;
        harness.codec->maxDelayMicros = 1000;
        harness.start(pool(c.workers));
        for (int64_t id = 0; id < 6; ++id) {
            const bool bad = std::find(c.badFrames.begin(), c.badFrames.end(), id) != c.badFrames.end();
            // Bad frames carry a host format the exporter does not handle. Every other frame uses
            // the encoder's own format.
            EXPECT_EQ(failureOf([&] { harness.dispatchFrame(id, bad ? 0x30303 : 0); }),
                      bad ? "unhandled host format" : "");
        }
        // A refused pixel copy is not a session failure, so close succeeds.
        EXPECT_EQ(failureOf([&] { harness.exporter->close(); }), "");
        EXPECT_EQ(harness.videoFrameIds(), c.written);
    }
}

TEST(ExporterFailure, FinishingTheMovieFails)
{
    const struct {
        const char* name;
        Fault writeFault;
        int closeResult;
        std::string failure;  // its beginning
    } cases[] = {
        {"trailer", Fault::ReturnFailure, 0, "Error writing trailer: "},
        {"file close", Fault::None, -1, "error while closing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportHarness harness;
        harness.start(pool(2));
        // Small samples stay in the muxer's buffer until the movie is finished.
        harness.file->failWritesFrom = harness.file->writes;
        harness.file->writeFault = c.writeFault;
        harness.file->closeResult = c.closeResult;
        for (int64_t id = 0; id < 4; ++id)
            harness.dispatchFrame(id);
        const std::string failure = failureOf([&] { harness.exporter->close(); });
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << failure;
        // Even after a failed finish, a second close stays silent and the file is closed exactly
        // once.
        EXPECT_EQ(failureOf([&] { harness.exporter->close(); }), "");
        harness.exporter.reset();
        EXPECT_EQ(harness.file->closes, 1);
    }
}

} // namespace
