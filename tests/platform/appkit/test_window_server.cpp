/*
 * Connects a user function to the toolkit. The constructor fills a single process-wide callback
 * table with this object and its two static callbacks, the exported lookup hands that table out
 * while it is set, and the destructor clears it.
 */
#include "tests/platform/appkit/test_window_server.h"

namespace appkit_test {

namespace {

TKWindowServer g_server{nullptr, nullptr, nullptr};

} // namespace

TestWindowServer::TestWindowServer(UserTurn turn) : turn_(std::move(turn))
{
    g_server = {this, nextAction, poolDrained};
}

TestWindowServer::~TestWindowServer()
{
    g_server = {nullptr, nullptr, nullptr};
}

int32_t TestWindowServer::nextAction(void* refcon, const TKWindowState* window, TKUserAction* action)
{
    auto* server = static_cast<TestWindowServer*>(refcon);
    ++server->turns_;
    return server->turn_(*window, *action) ? 1 : 0;
}

void TestWindowServer::poolDrained(void* refcon, int64_t liveObjects)
{
    static_cast<TestWindowServer*>(refcon)->drains_.push_back(liveObjects);
}

} // namespace appkit_test

extern "C" __attribute__((visibility("default"))) const TKWindowServer* TKWindowServerConnection(void)
{
    // A null refcon means no server object exists, so the toolkit sees no connection.
    return appkit_test::g_server.refcon ? &appkit_test::g_server : nullptr;
}
