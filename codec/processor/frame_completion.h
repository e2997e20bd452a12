#pragma once

// The hand-over from a command buffer's completion handler to the thread that committed it and
// waits: the handler writes its results, then signals; the waiting thread reads them only after it
// has seen the signal.

#include <condition_variable>
#include <mutex>

namespace tessaro {

class FrameCompletion {
public:
    // On the handler's thread, once every result is written. Notifies under the lock: the waiting
    // thread may destroy this object as soon as it can take the lock.
    void signal(bool succeeded)
    {
        std::lock_guard lock(mutex_);
        complete_ = true;
        succeeded_ = succeeded;
        signalled_.notify_one();
    }

    // Blocks, without a time limit, until signal; clears the signal for the next frame and answers
    // what was signalled.
    bool wait()
    {
        std::unique_lock lock(mutex_);
        signalled_.wait(lock, [this] { return complete_; });
        complete_ = false;
        return succeeded_;
    }

private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool complete_ = false;
    bool succeeded_ = false;
};

} // namespace tessaro
