#pragma once

#include <functional>

namespace test_support {

// What became of a host thread ended inside a call to a plug-in.
struct ForcedUnwindOutcome {
    bool destroyed = false;  // what the work made was destroyed on the way out
    bool returned = false;   // the call returned instead of letting the unwind pass
};

// Runs `call` on a thread of its own, as a host thread calling into a plug-in; `call` runs `work`
// inside the barrier it tests, and `work` ends the thread (pthread_exit) while it holds an object.
// A barrier that stops the unwind either returns or ends the process.
ForcedUnwindOutcome endThreadInside(const std::function<void(const std::function<void()>& work)>& call);

} // namespace test_support
