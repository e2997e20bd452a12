// The import session under load: every accepted request gets exactly one callback, the lowest
// waiting frame goes first, a throwing callback or a closing session strands no waiter.

#include "session/importer.h"

#include "tests/movie/memory_movie_source.h"
#include "tests/movie/written_movie.h"
#include "tests/session/fake_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using session_test::corruptSample;
using session_test::decodedId;
using session_test::idSample;
using session_test::makeFakeDecoder;
using namespace std::chrono_literals;

constexpr int kFrames = 12;
const std::set<int> kCorruptFrames{4, 9};

// A movie whose sample i carries the id i, but for the corrupt frames.
std::string sessionMovie()
{
    movie_test::MovieSpec spec;
    for (int frame = 0; frame < kFrames; ++frame)
        spec.samples.push_back(kCorruptFrames.count(frame) ? corruptSample() : idSample(frame));
    return movie_test::writeMovie(spec).bytes;
}

// What the callbacks of a session's requests did, request by request.
class Ledger {
public:
    struct Entry {
        int decoded = 0;
        int failed = 0;
        int32_t id = -1;
    };

    // The two callbacks of request `token`; `during` runs inside either, after it was counted.
    std::pair<FrameCallback, FrameCallback> callbacks(int token, std::function<void()> during = nullptr)
    {
        FrameCallback onDecoded = [this, token, during](const DecoderJob& job) {
            record(token, true, decodedId(job));
            if (during)
                during();
        };
        FrameCallback onFailed = [this, token, during](const DecoderJob&) {
            record(token, false, -1);
            if (during)
                during();
        };
        return {onDecoded, onFailed};
    }

    // Waits until `count` callbacks in all have run; false after a generous timeout.
    bool waitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return order_.size() >= count; });
    }

    std::map<int, Entry> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::vector<int> order() const
    {
        std::lock_guard lock(mutex_);
        return order_;
    }

private:
    void record(int token, bool decoded, int32_t id)
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[token];
        (decoded ? entry.decoded : entry.failed) += 1;
        entry.id = id;
        order_.push_back(token);
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, Entry> entries_;
    std::vector<int> order_;
};

// Holds decoding of the samples it is asked about until opened.
class Gate {
public:
    void holdAt(const std::vector<uint8_t>& sample, int32_t id)
    {
        int32_t sampleId = -1;
        if (sample.size() >= 4)
            std::memcpy(&sampleId, sample.data(), 4);
        if (sampleId != id)
            return;
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void waitUntilReached()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return reached_; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};

struct ImporterTest : ::testing::Test {
    const std::string movie = sessionMovie();
    std::shared_ptr<movie_test::MemorySource> source;  // of the importer made last
    std::unique_ptr<Ledger> ledger = std::make_unique<Ledger>();
    Gate gate;

    std::shared_ptr<std::atomic<int>> decoderJobsMade = std::make_shared<std::atomic<int>>(0);

    std::unique_ptr<Importer> makeImporter(int maxWorkers, int32_t heldId = -1)
    {
        source = movie_test::memorySource(movie);
        return std::make_unique<Importer>(
            movie_test::openMemoryMovie(source),
            makeFakeDecoder([this, heldId](const std::vector<uint8_t>& sample) { gate.holdAt(sample, heldId); },
                            decoderJobsMade),
            maxWorkers);
    }

    void request(Importer& importer, int token, int frame, std::function<void()> during = nullptr)
    {
        auto [onDecoded, onFailed] = ledger->callbacks(token, std::move(during));
        importer.requestFrame(frame, onDecoded, onFailed);
    }
};

TEST_F(ImporterTest, ServesEveryAcceptedRequestExactlyOnce)
{
    for (int maxWorkers : {1, 2, Importer::defaultMaxWorkers()}) {
        SCOPED_TRACE(maxWorkers);
        ledger = std::make_unique<Ledger>();
        auto importer = makeImporter(maxWorkers);

        // Frames of the movie, corrupt ones among them, and frames it does not have.
        std::mt19937 random{uint32_t(maxWorkers)};
        std::vector<int> frames;
        for (int token = 0; token < 300; ++token) {
            frames.push_back(int(random() % (kFrames + 4)) - 2);
            request(*importer, token, frames.back());
        }
        ASSERT_TRUE(ledger->waitFor(frames.size()));
        std::this_thread::sleep_for(10ms);  // room for a stray second callback

        const auto entries = ledger->entries();
        ASSERT_EQ(entries.size(), frames.size());
        for (int token = 0; token < int(frames.size()); ++token) {
            const int frame = frames[size_t(token)];
            const Ledger::Entry& entry = entries.at(token);
            const bool readable = frame >= 0 && frame < kFrames && !kCorruptFrames.count(frame);
            EXPECT_EQ(entry.decoded + entry.failed, 1) << "request " << token;
            EXPECT_EQ(entry.decoded, readable ? 1 : 0) << "frame " << frame;
            if (readable) {
                EXPECT_EQ(entry.id, frame);
            }
        }
        EXPECT_NO_THROW(importer->close());
        EXPECT_EQ(source->closes, 1);
        EXPECT_EQ(source->callsAfterClose, 0);
    }
}

// With one worker, read order is delivery order: while frame 0 is decoding, the requests that
// arrive wait and are then read lowest frame first, equal frames in the order they came.
TEST_F(ImporterTest, ServesTheLowestWaitingFrameFirst)
{
    auto importer = makeImporter(1, 0);
    request(*importer, 0, 0);
    gate.waitUntilReached();
    const int frames[] = {7, 3, 5, 3, 11, 1};
    for (int token = 1; token <= 6; ++token)
        request(*importer, token, frames[token - 1]);
    gate.open();
    ASSERT_TRUE(ledger->waitFor(7));
    EXPECT_EQ(ledger->order(), (std::vector<int>{0, 6, 2, 4, 3, 1, 5}));  // frames 0, 1, 3, 3, 5, 7, 11
    EXPECT_EQ(importer->workerCount(), 1u);
}

TEST_F(ImporterTest, ACallbackThatThrowsStrandsNoOtherRequest)
{
    auto importer = makeImporter(3);
    std::promise<void> thrown;
    request(*importer, 0, 2, [&] {
        thrown.set_value();
        throw std::runtime_error("callback fault");
    });
    thrown.get_future().wait();

    // Requests accepted until the session notices are all served; then it refuses.
    int accepted = 1;
    bool refused = false;
    for (int token = 1; token < 10000 && !refused; ++token) {
        try {
            request(*importer, token, token % kFrames);
            ++accepted;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "error while Importing");
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
    ASSERT_TRUE(ledger->waitFor(size_t(accepted)));
    std::this_thread::sleep_for(10ms);
    const auto entries = ledger->entries();
    EXPECT_EQ(entries.size(), size_t(accepted));
    for (const auto& [token, entry] : entries)
        EXPECT_EQ(entry.decoded + entry.failed, 1) << "request " << token;

    try {
        importer->close();
        ADD_FAILURE() << "close succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "error on close");
    }
    EXPECT_NO_THROW(importer->close());  // once only
    EXPECT_EQ(source->closes, 1);
}

// Closing drops what still waits, without callbacks, and nothing runs after close returns.
TEST_F(ImporterTest, CloseDropsWaitingRequestsWithoutCallbacks)
{
    auto importer = makeImporter(1, 0);
    request(*importer, 0, 0);
    gate.waitUntilReached();
    for (int token = 1; token <= 5; ++token)
        request(*importer, token, token);
    // The worker is held in the middle of its delivery; close lets it finish that one only.
    std::thread opener([&] {
        std::this_thread::sleep_for(200ms);
        gate.open();
    });
    importer->close();
    opener.join();
    const std::vector<int> atClose = ledger->order();
    EXPECT_EQ(atClose, std::vector<int>{0});
    EXPECT_EQ(source->closes, 1);

    EXPECT_THROW(request(*importer, 6, 1), std::runtime_error);
    importer.reset();
    EXPECT_EQ(ledger->order(), atClose);
}

// An owner that gives up at the first failed frame, as a host does: it closes the session and
// frees the buffers the callbacks write into. Close waits for the callbacks in progress, none runs
// afterwards, and the session lets go of every callback it held (the buffers' owner may be gone).
TEST_F(ImporterTest, OnceCloseReturnsNoCallbackRunsOrIsHeld)
{
    constexpr int kRequests = 80;
    auto importer = makeImporter(Importer::defaultMaxWorkers());
    const auto captured = std::make_shared<int>(0);  // held by every callback
    std::atomic<int> running{0};
    std::atomic<bool> closed{false};
    std::atomic<int> startedAfterClose{0};
    std::promise<void> failed;
    std::atomic_flag failedOnce;
    std::vector<std::unique_ptr<std::vector<int32_t>>> buffers;
    for (int token = 0; token < kRequests; ++token) {
        buffers.push_back(std::make_unique<std::vector<int32_t>>(4096));
        std::vector<int32_t>* buffer = buffers.back().get();
        // A slow copy into the owner's buffer.
        const auto fill = [&, buffer, captured](int32_t value) {
            ++running;
            if (closed)
                ++startedAfterClose;
            for (int32_t& word : *buffer) {
                word = value;
                std::this_thread::yield();
            }
            --running;
        };
        importer->requestFrame(
            token % kFrames, [fill](const DecoderJob& job) { fill(decodedId(job)); },
            [fill, &failed, &failedOnce](const DecoderJob&) {
                fill(-1);
                if (!failedOnce.test_and_set())
                    failed.set_value();
            });
    }
    failed.get_future().wait();
    importer->close();
    closed = true;
    EXPECT_EQ(running, 0);
    EXPECT_EQ(captured.use_count(), 1);
    buffers.clear();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(startedAfterClose, 0);
    importer.reset();
}

// However many requests wait, decoder jobs (each with a frame's picture and GPU resources) are made
// one per worker, and the callbacks see no more of them than there are workers.
TEST_F(ImporterTest, DecoderJobsFollowTheWorkersNotTheRequests)
{
    constexpr int kWorkers = 2;
    auto importer = makeImporter(kWorkers, 0);
    request(*importer, 0, 0);
    gate.waitUntilReached();
    std::mutex mutex;
    std::set<const DecoderJob*> seen;
    constexpr int kRequests = 60;
    for (int token = 1; token < kRequests; ++token)
        importer->requestFrame(
            token % kFrames,
            [&](const DecoderJob& job) {
                std::lock_guard lock(mutex);
                seen.insert(&job);
            },
            [&](const DecoderJob& job) {
                std::lock_guard lock(mutex);
                seen.insert(&job);
            });
    gate.open();
    importer->close();
    EXPECT_EQ(*decoderJobsMade, kWorkers);
    EXPECT_LE(seen.size(), size_t(kWorkers));
    EXPECT_EQ(importer->workerCount(), 0u);
}

TEST_F(ImporterTest, GrowsThePoolWhileTheReaderIsNotSaturated)
{
    EXPECT_EQ(makeImporter(3)->workerCount(), 3u);
    auto importer = makeImporter(9);
    EXPECT_EQ(importer->workerCount(), 5u);
    EXPECT_FALSE(importer->expandWorkerPoolToCapacity());  // no read yet: taken as saturated

    // Two reads far apart: the reader idles most of the time.
    request(*importer, 0, 0);
    ASSERT_TRUE(ledger->waitFor(1));
    std::this_thread::sleep_for(20ms);
    request(*importer, 1, 1);
    ASSERT_TRUE(ledger->waitFor(2));
    int grown = 0;
    while (importer->expandWorkerPoolToCapacity())
        ++grown;
    EXPECT_EQ(grown, 4);
    EXPECT_EQ(importer->workerCount(), 9u);

    for (int token = 2; token < 40; ++token)
        request(*importer, token, token % kFrames);
    ASSERT_TRUE(ledger->waitFor(40));
}

} // namespace
