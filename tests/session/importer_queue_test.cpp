// The two queues of the import session and the pool their requests come from, one thread.

#include "session/free_list.h"
#include "session/importer_job_decoder.h"
#include "session/importer_job_reader.h"

#include "tests/movie/memory_movie_source.h"
#include "tests/movie/written_movie.h"
#include "tests/session/fake_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using session_test::corruptSample;
using session_test::decodedId;
using session_test::idSample;

struct QueueTest : ::testing::Test {
    DecoderPtr decoder = session_test::makeFakeDecoder();
    // A request in the pool may still hold a decoder job it was lent, which its destruction gives
    // back to the queue: the queue outlives the pool.
    ImporterJobDecoder queue{*decoder};
    FreeList<ImportJobImpl> pool{[] { return std::make_unique<ImportJobImpl>(); }};

    ImportJobPtr job(int frame, const std::string& sample = {})
    {
        ImportJobPtr job = pool.allocate();
        job->frame = frame;
        job->failed = false;
        job->input.bytes.assign(sample.begin(), sample.end());
        return job;
    }
};

TEST_F(QueueTest, ReaderReadsTheLowestFrameFirst)
{
    movie_test::MovieSpec spec;
    for (int frame = 0; frame < 8; ++frame)
        spec.samples.push_back(idSample(frame));
    const movie_test::WrittenMovie movie = movie_test::writeMovie(spec);
    const auto source = movie_test::memorySource(movie.bytes);
    ImporterJobReader reader(movie_test::openMemoryMovie(source));
    EXPECT_EQ(reader.read(), nullptr);

    std::vector<ImportJobImpl*> queued;
    for (int frame : {7, 3, 5, 3, 8}) {
        ImportJobPtr request = job(frame);
        queued.push_back(request.get());
        reader.push(std::move(request));
    }
    // Equal frames in the order they came; a frame the movie lacks fails.
    const struct {
        ImportJobImpl* job;
        bool failed;
    } expected[] = {{queued[1], false}, {queued[3], false}, {queued[2], false}, {queued[0], false}, {queued[4], true}};
    for (const auto& e : expected) {
        ImportJobPtr read = reader.read();
        ASSERT_EQ(read.get(), e.job);
        EXPECT_EQ(read->failed, e.failed);
        if (!e.failed) {
            EXPECT_EQ(std::string(read->input.bytes.begin(), read->input.bytes.end()), movie.video[size_t(read->frame)]);
        }
    }
    EXPECT_EQ(reader.read(), nullptr);

    reader.close();
    EXPECT_EQ(source->closes, 1);
    reader.push(job(1));
    EXPECT_TRUE(reader.read()->failed);
}

TEST_F(QueueTest, DecoderDecodesTheLowestFrameFirstUnlessItFailed)
{
    EXPECT_EQ(queue.decode(), nullptr);
    ImportJobPtr unreadable = job(1);
    unreadable->failed = true;
    queue.push(std::move(unreadable));
    queue.push(job(7, idSample(7)));
    queue.push(job(3, idSample(3)));
    queue.push(job(5, corruptSample()));
    EXPECT_EQ(queue.nDecodeJobs(), 4u);

    const struct {
        int frame;
        bool failed;
    } expected[] = {{1, true}, {3, false}, {5, true}, {7, false}};
    for (const auto& e : expected) {
        ImportJobPtr done = queue.decode();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->frame, e.frame);
        EXPECT_EQ(done->failed, e.failed);
        if (!e.failed) {
            EXPECT_EQ(decodedId(*done->decoderJob), e.frame);
        }
        // Served, as the session serves it: its decoder job goes back before the request does.
        releaseCallbacks(*done);
    }
    EXPECT_EQ(queue.nDecodeJobs(), 0u);
    EXPECT_EQ(queue.decode(), nullptr);
}

// A request holds a decoder job only from its decode to its release, and the job given back last
// decodes next: one decode at a time keeps one job busy, however many requests wait.
TEST_F(QueueTest, DecoderJobsAreLentFromDecodeToRelease)
{
    queue.addDecoderJob();
    queue.addDecoderJob();
    for (int frame = 0; frame < 6; ++frame) {
        ImportJobPtr waiting = job(frame, idSample(frame));
        EXPECT_EQ(waiting->decoderJob, nullptr);
        queue.push(std::move(waiting));
    }
    const DecoderJob* used = nullptr;
    for (int frame = 0; frame < 6; ++frame) {
        ImportJobPtr done = queue.decode();
        ASSERT_NE(done->decoderJob, nullptr);
        EXPECT_EQ(decodedId(*done->decoderJob), frame);
        if (used) {
            EXPECT_EQ(done->decoderJob.get(), used) << frame;
        }
        used = done->decoderJob.get();
        releaseCallbacks(*done);
        EXPECT_EQ(done->decoderJob, nullptr);
    }

    // Two decodes at once take both jobs; a third, with both given back, takes the one given back last.
    for (int frame = 0; frame < 3; ++frame)
        queue.push(job(frame, idSample(frame)));
    ImportJobPtr first = queue.decode();
    ImportJobPtr second = queue.decode();
    EXPECT_NE(first->decoderJob.get(), second->decoderJob.get());
    const DecoderJob* last = second->decoderJob.get();
    releaseCallbacks(*first);
    releaseCallbacks(*second);
    ImportJobPtr third = queue.decode();
    EXPECT_EQ(third->decoderJob.get(), last);
    releaseCallbacks(*third);
}

TEST_F(QueueTest, PoolHandsBackTheLastObjectFreed)
{
    ImportJobPtr held = pool.allocate();
    ImportJobImpl* first = held.get();
    held.reset();  // back to the pool
    ImportJobPtr again = pool.allocate();
    EXPECT_EQ(again.get(), first);
    ImportJobPtr other = pool.allocate();  // none idle: a new one
    EXPECT_NE(other.get(), first);
    ImportJobImpl* second = other.get();
    again.reset();
    other.reset();
    EXPECT_EQ(pool.allocate().get(), second);  // last in, first out
}

} // namespace
