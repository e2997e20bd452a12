#include "session/exporter_job_encoder.h"
#include "session/exporter_job_writer.h"
#include "session/free_list.h"

#include "tests/movie/memory_movie_file.h"
#include "tests/movie/writer_fixture.h"
#include "tests/session/export_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <stdexcept>

namespace {

using movie_test::MemoryMovieFile;

struct WriterTest : ::testing::Test {
    FreeList<ExportJobBase> jobs{[] { return std::make_unique<VideoExportJob>(nullptr); }};
    MemoryMovieFile file;
    ExporterJobWriter writer{[this] {
        auto movieWriter = movie_test::makeWriter(file);
        movieWriter->writeHeader();
        return movieWriter;
    }()};

    // A job whose future is queued at the writer, as the session queues it.
    ExportJobPtr queuedJob(const std::string& name, const std::string& sample)
    {
        ExportJobPtr job = jobs.allocate();
        job->name = name;
        job->output.bytes.assign(sample.begin(), sample.end());
        job->promise = std::promise<ExportJobPtr>();
        writer.enqueueWrite(job->promise.get_future());
        return job;
    }
};

TEST_F(WriterTest, NothingQueuedGivesNoJobAtOnce)
{
    EXPECT_EQ(writer.write(), nullptr);
    EXPECT_EQ(writer.utilisation(), 1.0);  // the pool may not grow before anything was written
}

TEST_F(WriterTest, AFailedJobStopsTheWritingAndTheTrailer)
{
    ExportJobPtr failing = queuedJob("video@0", "never");
    ExportJobPtr next = queuedJob("video@1", "ready");
    fail(*failing, std::make_exception_ptr(std::runtime_error("encode failed")));
    fulfil(std::move(next));

    EXPECT_EQ(session_test::failureOf([&] { writer.write(); }), "encode failed");
    // The ready job behind it is not written: the movie writer is done with samples.
    EXPECT_EQ(writer.write(), nullptr);
    writer.close();
    EXPECT_EQ(file->closes, 1);
    EXPECT_EQ(file->contents().find("moov"), std::string::npos) << "a trailer was written";
}

struct FailingEncode : ExportJobBase {
    void encode() override { throw std::runtime_error("encode failed at frame 2"); }
};

// The worker that encoded a job goes on with the exception it caught while the writer, on another
// thread, catches what the job's future carries: each must have an exception of its own, or the two
// threads share one object that either may free.
TEST_F(WriterTest, AFailedEncodeReachesItAsAFailureOfItsOwn)
{
    FreeList<ExportJobBase> failing{[] { return std::make_unique<FailingEncode>(); }};
    ExportJobPtr job = failing.allocate();
    job->name = "video@2";
    job->promise = std::promise<ExportJobPtr>();
    writer.enqueueWrite(job->promise.get_future());
    std::atomic<bool> error{false};
    ExporterJobEncoder encoder(error);
    encoder.push(std::move(job));

    std::exception_ptr onTheWorker;
    try {
        encoder.encode();
    } catch (...) {
        onTheWorker = std::current_exception();
    }
    std::exception_ptr atTheWriter;
    try {
        writer.write();
    } catch (...) {
        atTheWriter = std::current_exception();
    }
    ASSERT_TRUE(onTheWorker && atTheWriter);
    EXPECT_NE(onTheWorker, atTheWriter);
    const auto text = [](const std::exception_ptr& failure) {
        return session_test::failureOf([&] { std::rethrow_exception(failure); });
    };
    EXPECT_EQ(text(onTheWorker), "encode failed at frame 2");
    EXPECT_EQ(text(atTheWriter), "encode failed at frame 2");
}

} // namespace
