// The barrier every working callback of the output module runs inside.

#include "plugin/after_effects/callback_barrier.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>

namespace {

TEST(CallbackBarrier, AnswersWhatTheBodyAnswersAndOneForWhatItThrows)
{
    EXPECT_EQ(runInsideBarrier("Works", [] { return A_Err(7); }), 7);
    EXPECT_EQ(runInsideBarrier("Throws", []() -> A_Err { throw std::runtime_error("x"); }), A_Err_GENERIC);
    EXPECT_EQ(runInsideBarrier("ThrowsNoException", []() -> A_Err { throw 42; }), A_Err_GENERIC);
}

// After Effects may end its own thread inside a callback: the thread's forced unwind passes through
// the barrier (stopping it would end the process), destroying what the body made on the way.
TEST(CallbackBarrier, LetsAThreadsForcedUnwindPass)
{
    struct Outcome {
        bool destroyed = false;
        bool returned = false;
    } outcome;
    struct MarkOnDestruction {
        bool& mark;
        ~MarkOnDestruction() { mark = true; }
    };
    const auto thread = [](void* data) -> void* {
        auto& seen = *static_cast<Outcome*>(data);
        runInsideBarrier("EndsItsThread", [&seen]() -> A_Err {
            const MarkOnDestruction made{seen.destroyed};
            pthread_exit(nullptr);
        });
        seen.returned = true;
        return nullptr;
    };
    pthread_t host;
    ASSERT_EQ(pthread_create(&host, nullptr, thread, &outcome), 0);
    ASSERT_EQ(pthread_join(host, nullptr), 0);
    EXPECT_TRUE(outcome.destroyed);
    EXPECT_FALSE(outcome.returned);
}

} // namespace
