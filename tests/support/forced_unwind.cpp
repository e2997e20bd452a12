/*
 * Runs a call on a fresh pthread whose work ends the thread while holding a MarkOnDestruction,
 * then reports whether that object's destructor ran and whether the call returned.
 */
#include "tests/support/forced_unwind.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace test_support {

namespace {

struct Thread {
    const std::function<void(const std::function<void()>&)>& call;
    ForcedUnwindOutcome outcome;
};

struct MarkOnDestruction {
    bool& mark;
    ~MarkOnDestruction() { mark = true; }
};

void* runCall(void* data)
{
    auto& thread = *static_cast<Thread*>(data);
    thread.call([&thread] {
        const MarkOnDestruction made{thread.outcome.destroyed};
        pthread_exit(nullptr);
    });
    // Reached only when the call stops the unwind that pthread_exit started and then returns
    // normally.
    thread.outcome.returned = true;
    return nullptr;
}

} // namespace

ForcedUnwindOutcome endThreadInside(const std::function<void(const std::function<void()>& work)>& call)
{
    Thread thread{call, {}};
    pthread_t host;
    EXPECT_EQ(pthread_create(&host, nullptr, runCall, &thread), 0);
    EXPECT_EQ(pthread_join(host, nullptr), 0);
    return thread.outcome;
}

} // namespace test_support
