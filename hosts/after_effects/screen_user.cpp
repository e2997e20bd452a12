/*
 * Connects one ScreenUser at a time to the toolkit's window server: the constructor makes itself
 * the server's refcon, the exported TKWindowServerConnection hands the server out only while a
 * user exists, and each callback forwards to that user.
 */
#include "hosts/after_effects/screen_user.h"

#include <stdexcept>

namespace ae_host {

namespace {

ScreenUser* g_user = nullptr;

int32_t serverNextAction(void* refcon, const TKWindowState* window, TKUserAction* action)
{
    if (!refcon || !window || !action)
        return 0;
    try {
        return static_cast<ScreenUser*>(refcon)->takeTurn(*window, *action);
    } catch (...) {
        return 0;  // the user walks away rather than let anything into the toolkit
    }
}

void serverPoolDrained(void* refcon, int64_t liveObjects)
{
    if (refcon)
        static_cast<ScreenUser*>(refcon)->poolDrained(liveObjects);
}

TKWindowServer g_windowServer{nullptr, serverNextAction, serverPoolDrained};

} // namespace

ScreenUser::ScreenUser()
{
    if (g_user)
        throw std::logic_error("one user at the screen at a time");
    g_user = this;
    g_windowServer.refcon = this;
}

ScreenUser::~ScreenUser()
{
    g_user = nullptr;
    g_windowServer.refcon = nullptr;
}

int32_t ScreenUser::takeTurn(const TKWindowState& window, TKUserAction& action)
{
    // Each window is copied before nextAction sees it, so seen() gains one entry per turn even
    // when the user walks away.
    seen_.push_back(SeenWindow::of(window));
    return nextAction(seen_.back(), action) ? 1 : 0;
}

} // namespace ae_host

extern "C" __attribute__((visibility("default"))) const TKWindowServer* TKWindowServerConnection(void)
{
    return ae_host::g_user ? &ae_host::g_windowServer : nullptr;
}
