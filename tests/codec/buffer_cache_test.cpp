// The frame buffer pool: first fit, buffers that never move while in use, and what happens once
// every entry exists.

#include "codec/jobs/buffer_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using tessaro::BufferCache;
using tessaro::PooledBuffer;

TEST(BufferCache, HandsOutTheFirstFreeBufferLargeEnough)
{
    // A fresh pool hands out buffers of exactly the requested size, zero-filled.
    BufferCache pool;
    std::vector<uint8_t>* small = pool.getBuffer(100);
    std::vector<uint8_t>* large = pool.getBuffer(1000);
    EXPECT_EQ(small->size(), 100u);
    EXPECT_TRUE(std::all_of(large->begin(), large->end(), [](uint8_t b) { return b == 0; }));
    pool.freeBuffer(small);
    pool.freeBuffer(large);

    // Entries are scanned in creation order, so the 100-byte buffer comes first for a 50-byte
    // request.
    EXPECT_EQ(pool.getBuffer(50), small);
    EXPECT_EQ(pool.getBuffer(50), large);  // larger than asked for, used whole
    EXPECT_EQ(pool.entries(), 2u);
    // Both entries are now in use, so a third request must add an entry.
    std::vector<uint8_t>* third = pool.getBuffer(50);
    EXPECT_NE(third, small);
    EXPECT_NE(third, large);
    EXPECT_EQ(pool.entries(), 3u);
    EXPECT_EQ(pool.entriesInUse(), 3u);
}

TEST(BufferCache, FullPoolGrowsAFreeEntryAndFailsOnlyWhenAllAreInUse)
{
    BufferCache pool;
    std::vector<std::vector<uint8_t>*> buffers;
    for (size_t i = 0; i < BufferCache::kMaxEntries; ++i)
        buffers.push_back(pool.getBuffer(16));
    const uint8_t* firstData = buffers[0]->data();
    EXPECT_THROW(pool.getBuffer(1), std::runtime_error);

    // Buffer 7 is freed first, yet the grow below takes entry 3: the pool picks the first free
    // entry in entry order, not in order of freeing.
    pool.freeBuffer(buffers[7]);
    pool.freeBuffer(buffers[3]);
    std::vector<uint8_t>* grown = pool.getBuffer(64);
    EXPECT_EQ(grown, buffers[3]);
    // No free entry held 64 bytes, so the entry was resized rather than a new one created beyond
    // kMaxEntries.
    EXPECT_EQ(grown->size(), 64u);
    EXPECT_EQ(pool.entries(), BufferCache::kMaxEntries);
    // Entries in use never moved.
    EXPECT_EQ(buffers[0]->data(), firstData);
    // Buffer 7's 16 bytes already fit a request for 8, so it is handed out unchanged.
    EXPECT_EQ(pool.getBuffer(8), buffers[7]);
    // With every entry in use again, a full pool throws.
    EXPECT_THROW(pool.getBuffer(1), std::runtime_error);
}

TEST(BufferCache, CallerMistakesAreReported)
{
    BufferCache pool;
    // Each misuse throws std::invalid_argument: a zero size, freeing a vector the pool never gave
    // out, and freeing twice.
    EXPECT_THROW(pool.getBuffer(0), std::invalid_argument);
    std::vector<uint8_t> foreign(8);
    EXPECT_THROW(pool.freeBuffer(&foreign), std::invalid_argument);
    std::vector<uint8_t>* buffer = pool.getBuffer(8);
    pool.freeBuffer(buffer);
    EXPECT_THROW(pool.freeBuffer(buffer), std::invalid_argument);
}

TEST(BufferCache, PooledBufferGivesItsBufferBackOnEveryPath)
{
    BufferCache pool;
    {
        PooledBuffer held(pool, 32);
        EXPECT_EQ(pool.entriesInUse(), 1u);
        // Moving hands over ownership: the source becomes false and the in-use count stays at one,
        // so the buffer is returned once, not twice.
        PooledBuffer moved = std::move(held);
        EXPECT_FALSE(held);
        EXPECT_EQ(pool.entriesInUse(), 1u);
    }
    EXPECT_EQ(pool.entriesInUse(), 0u);
    // An exception leaving the scope must still return the buffer through PooledBuffer's
    // destructor.
    try {
        PooledBuffer held(pool, 32);
        throw std::runtime_error("conversion failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pool.entriesInUse(), 0u);
}

TEST(BufferCache, ThreadsTakingAtOnceGetDistinctBuffers)
{
    BufferCache pool;
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::vector<std::set<std::vector<uint8_t>*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, &seen, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Sizes vary from 64 to 70 bytes, so threads compete for entries of slightly
                // different sizes.
                std::vector<uint8_t>* buffer = pool.getBuffer(size_t(64 + round % 7));
                // Only this thread touches a buffer while it is in use.
                std::fill(buffer->begin(), buffer->end(), uint8_t(t));
                // Had two threads received the same buffer at once, the other's fill could show up
                // here.
                EXPECT_TRUE(std::all_of(buffer->begin(), buffer->end(), [t](uint8_t b) { return b == t; }));
                seen[size_t(t)].insert(buffer);
                pool.freeBuffer(buffer);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Eight threads holding one buffer each must not grow the pool past twice their number.
    EXPECT_LE(pool.entries(), size_t(2 * kThreads));
    EXPECT_EQ(pool.entriesInUse(), 0u);
}

} // namespace
