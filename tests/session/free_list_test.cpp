#include "session/free_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Buffer {
    int value = 0;
};

struct CountingList {
    std::atomic<int> made{0};
    FreeList<Buffer> list{[this] {
        ++made;
        return std::make_unique<Buffer>();
    }};
};

TEST(FreeList, MakesOnlyWhenEmptyAndHandsBackTheLastFreedUnchanged)
{
    CountingList pool;
    auto a = pool.list.allocate();
    auto b = pool.list.allocate();
    EXPECT_EQ(pool.made, 2);
    EXPECT_NE(a.get(), b.get());
    Buffer* const first = a.get();
    Buffer* const second = b.get();
    a->value = 7;
    b->value = 8;
    a.reset();
    b.reset();

    auto again = pool.list.allocate();
    EXPECT_EQ(again.get(), second);  // last in, first out
    EXPECT_EQ(again->value, 8);      // not reset
    auto older = pool.list.allocate();
    EXPECT_EQ(older.get(), first);
    EXPECT_EQ(older->value, 7);
    auto fresh = pool.list.allocate();
    EXPECT_EQ(pool.made, 3);
    EXPECT_EQ(fresh->value, 0);

    // Grown ahead: the new object is the next handed out, and nothing more is made for it.
    pool.list.grow();
    EXPECT_EQ(pool.made, 4);
    auto grown = pool.list.allocate();
    EXPECT_EQ(pool.made, 4);
    EXPECT_EQ(grown->value, 0);
}

TEST(FreeList, ObjectsCirculateBetweenThreadsWithoutGrowingThePool)
{
    CountingList pool;
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, t] {
            for (int i = 0; i < 500; ++i) {
                auto held = pool.list.allocate();
                held->value = t;
                auto passed = std::move(held);  // the release may happen anywhere
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Never more objects than were in use at once.
    EXPECT_GE(pool.made, 1);
    EXPECT_LE(pool.made, kThreads);

    const int made = pool.made;
    std::set<Buffer*> distinct;
    std::vector<FreeList<Buffer>::Pointer> all;
    for (int i = 0; i < made; ++i) {
        all.push_back(pool.list.allocate());
        distinct.insert(all.back().get());
    }
    EXPECT_EQ(pool.made, made);  // every object came back: none was made anew
    EXPECT_EQ(int(distinct.size()), made);
}

} // namespace
