#pragma once

// A window server for the toolkit's tests: the user is a function the test gives.

#include "platform/appkit/window_server.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace appkit_test {

using UserTurn = std::function<bool(const TKWindowState& window, TKUserAction& action)>;

// While it exists, the process has a window server whose user takes its turns through `turn`.
class TestWindowServer {
public:
    explicit TestWindowServer(UserTurn turn);
    ~TestWindowServer();
    TestWindowServer(const TestWindowServer&) = delete;
    TestWindowServer& operator=(const TestWindowServer&) = delete;

    int turns() const { return turns_; }
    // The live-object counts reported by each drained pool, in order.
    const std::vector<int64_t>& drains() const { return drains_; }

private:
    static int32_t nextAction(void* refcon, const TKWindowState* window, TKUserAction* action);
    static void poolDrained(void* refcon, int64_t liveObjects);

    UserTurn turn_;
    int turns_ = 0;
    std::vector<int64_t> drains_;
};

} // namespace appkit_test
