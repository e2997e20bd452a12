#pragma once

// The application: its modal sessions.

#include "platform/appkit/ns_object.h"

#include <cstdint>
#include <optional>

class NSWindow;

using NSModalResponse = int64_t;
constexpr NSModalResponse NSModalResponseStop = -1000;
constexpr NSModalResponse NSModalResponseAbort = -1001;

class NSApplication : public NSObject {
public:
    // The process's application object (NSApp); it lives as long as the process.
    static NSApplication* sharedApplication();

    // Shows `window` and runs its modal session until stopModalWithCode, stopModal or abortModal
    // ends it, answering the code they gave. The user acts through the window server, one action
    // per turn of the loop (each turn in an autorelease pool of its own). Without a window server,
    // or once the user walks away, the session is aborted (NSModalResponseAbort). A session asked
    // for while one runs, or for no window, is aborted at once. Anything an action throws leaves the
    // loop and ends the session.
    NSModalResponse runModalForWindow(NSWindow* window);
    // Ends the running session once the action being handled returns; nothing without a session.
    void stopModalWithCode(NSModalResponse code);
    void stopModal() { stopModalWithCode(NSModalResponseStop); }
    void abortModal() { stopModalWithCode(NSModalResponseAbort); }

    // The window of the running modal session, or null.
    NSWindow* modalWindow() const { return modalWindow_; }

private:
    NSApplication();

    NSWindow* modalWindow_ = nullptr;
    std::optional<NSModalResponse> stopCode_;
};
