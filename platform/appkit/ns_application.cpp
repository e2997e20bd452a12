/*
 * Runs modal sessions for the single application object. Each turn of the loop takes one user
 * action from the window server against a snapshot of the window and performs it. The loop repeats
 * until stopModalWithCode sets a code. ModalSession sets modalWindow_ for the duration and clears
 * it on every exit, whether by return or by exception.
 */
#include "platform/appkit/ns_application.h"

#include "platform/appkit/ns_autorelease_pool.h"
#include "platform/appkit/ns_window.h"
#include "platform/appkit/window_server_connection.h"
#include "platform/appkit/window_snapshot.h"

namespace {

// The running session's state, put back however the loop ends.
class ModalSession {
public:
    ModalSession(NSWindow*& modalWindow, NSWindow* window) : modalWindow_(modalWindow) { modalWindow_ = window; }
    ~ModalSession() { modalWindow_ = nullptr; }
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

private:
    NSWindow*& modalWindow_;
};

} // namespace

NSApplication::NSApplication()
{
    makeImmortal();
}

NSApplication* NSApplication::sharedApplication()
{
    // Created on the first call and never deleted.
    static NSApplication* const application = new NSApplication();
    return application;
}

NSModalResponse NSApplication::runModalForWindow(NSWindow* window)
{
    // A second session requested while one runs is refused rather than nested.
    if (!window || modalWindow_)
        return NSModalResponseAbort;
    // The extra reference keeps the window alive even if an action releases it during the loop.
    const NSRef<NSWindow> keep = NSRef<NSWindow>::retaining(window);
    const ModalSession session(modalWindow_, window);
    // Clears any code left over from the previous session.
    stopCode_.reset();
    window->makeKeyAndOrderFront();
    // Each snapshot carries the result of the previous action; the first turn has none.
    TKActionResult lastResult = TKActionNone;
    while (!stopCode_) {
        const NSAutoreleasePool pool;
        const TKWindowServer* server = connectedWindowServer();
        if (!server || !server->nextAction)
            return NSModalResponseAbort;
        TKWindowSnapshot snapshot(*window, lastResult);
        TKUserAction action{};
        if (!server->nextAction(server->refcon, &snapshot.state(), &action))
            return NSModalResponseAbort;
        lastResult = snapshot.perform(action);
    }
    return *stopCode_;
}

void NSApplication::stopModalWithCode(NSModalResponse code)
{
    // Outside a session the code is dropped, so a stop sent before a session cannot end the next
    // one.
    if (modalWindow_)
        stopCode_ = code;
}
