/*
 * A process-wide pool runs posted jobs on threads that it adds on demand. The pool keeps those
 * threads until exit. post starts a thread whenever queued jobs outnumber idle threads. Each serve
 * loop takes jobs under the mutex and runs them unlocked. The destructor sets stopping_ and joins
 * every thread; threads still run any queued jobs before returning.
 */
#include "platform/metal/completion_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace MTL::detail {
namespace {

class CompletionThreads {
public:
    ~CompletionThreads()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    void post(std::function<void()> job)
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Each idle thread takes one job; more jobs than idle threads need another thread.
        if (jobs_.size() > idle_)
            threads_.emplace_back([this] { serve(); });
        else
            wake_.notify_one();
    }

private:
    void serve()
    {
        pthread_setname_np(pthread_self(), "MTL completion");
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            // idle_ counts only threads waiting here, which is what post compares against.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            // Reached only when stopping with the queue empty; a stopping thread still takes any
            // jobs left.
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what the job holds is released before the thread waits again
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

void runOnCompletionThread(std::function<void()> job)
{
    // Function-local static: built on the first post and destroyed at exit, when its threads are
    // joined.
    static CompletionThreads threads;
    threads.post(std::move(job));
}

} // namespace MTL::detail
