#pragma once

#include "hosts/after_effects/seen_window.h"

#include "platform/appkit/window_server.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ae_host {

// Whoever sits at the simulated After Effects' screen: while one exists, the toolkit inside any
// plug-in of the process shows it each modal window through the window server and takes one
// action from it per turn. Without one, modal windows end at once, aborted. The program that
// links this exports the window server's entry (platform/appkit/window_server.list).
class ScreenUser {
public:
    // Throws std::logic_error when another user sits at the screen already.
    ScreenUser();
    virtual ~ScreenUser();
    ScreenUser(const ScreenUser&) = delete;
    ScreenUser& operator=(const ScreenUser&) = delete;

    // Every window the user was shown, one per turn, in order.
    const std::vector<SeenWindow>& seen() const { return seen_; }
    // The toolkit's objects still alive when its last autorelease pool drained; none before.
    std::optional<int64_t> liveObjectsAtLastDrain() const { return liveObjects_; }

    // The window server's side; not for callers.
    int32_t takeTurn(const TKWindowState& window, TKUserAction& action);
    void poolDrained(int64_t liveObjects) { liveObjects_ = liveObjects; }

protected:
    // The next action in `window`; false to walk away.
    virtual bool nextAction(const SeenWindow& window, TKUserAction& action) = 0;

private:
    std::vector<SeenWindow> seen_;
    std::optional<int64_t> liveObjects_;
};

} // namespace ae_host
