// The barrier every working callback of the output module runs inside.

#include "plugin/after_effects/callback_barrier.h"

#include "tests/support/forced_unwind.h"

#include <gtest/gtest.h>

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
    const test_support::ForcedUnwindOutcome outcome = test_support::endThreadInside([](const auto& work) {
        runInsideBarrier("EndsItsThread", [&work]() -> A_Err {
            work();
            return A_Err_NONE;
        });
    });
    EXPECT_TRUE(outcome.destroyed);
    EXPECT_FALSE(outcome.returned);
}

} // namespace
