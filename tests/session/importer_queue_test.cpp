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
    FreeList<ImportJobImpl> pool{[this] {
        auto job = std::make_unique<ImportJobImpl>();
        job->decoderJob = decoder->create();
        return job;
    }};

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
    ImporterJobDecoder queue(*decoder);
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
    }
    EXPECT_EQ(queue.nDecodeJobs(), 0u);
    EXPECT_EQ(queue.decode(), nullptr);
}

TEST_F(QueueTest, PoolHandsBackTheLastObjectFreed)
{
    ImportJobPtr held = pool.allocate();
    ImportJobImpl* first = held.get();
    held.reset();  // back to the pool
    ImportJobPtr again = pool.allocate();
    EXPECT_EQ(again.get(), first);
    ImportJobPtr other = pool.allocate();  // none idle: a new one, with its own decoder job
    EXPECT_NE(other.get(), first);
    EXPECT_NE(other->decoderJob, nullptr);
    ImportJobImpl* second = other.get();
    again.reset();
    other.reset();
    EXPECT_EQ(pool.allocate().get(), second);  // last in, first out
}

} // namespace
