#pragma once

// A modal window as the window server shows it to the user, and the user's actions applied to it.

#include "platform/appkit/ns_window.h"
#include "platform/appkit/window_server.h"

#include <deque>
#include <string>
#include <vector>

class TKWindowSnapshot {
public:
    // The window's visible views now; `lastResult` tells what became of the user's last action.
    TKWindowSnapshot(const NSWindow& window, TKActionResult lastResult);
    TKWindowSnapshot(const TKWindowSnapshot&) = delete;
    TKWindowSnapshot& operator=(const TKWindowSnapshot&) = delete;

    const TKWindowState& state() const { return state_; }
    // Applies the action to the element it names; an element that is not there ignores it.
    TKActionResult perform(const TKUserAction& action);

private:
    void add(NSView& view, int parent);
    const char* kept(const std::string& text);

    TKWindowState state_{};
    std::vector<NSRef<NSView>> views_;
    std::vector<TKElement> elements_;
    std::deque<std::string> texts_;
    std::deque<std::vector<const char*>> itemLists_;
};
