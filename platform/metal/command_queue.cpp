/*
 * Holds committed buffers and drains them on at most one completion job at a time, which keeps
 * commit order within a queue.
 */
#include "platform/metal/command_queue.h"

#include "platform/metal/completion_threads.h"

namespace MTL {

NS::SharedPtr<CommandBuffer> CommandQueue::commandBuffer()
{
    return NS::TransferPtr(new CommandBuffer(NS::RetainPtr(this)));
}

void CommandQueue::submit(NS::SharedPtr<CommandBuffer> commandBuffer)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(commandBuffer));
        // A running drain will pick this buffer up. draining_ is cleared under the same lock as
        // drain's empty check, so no buffer is left stranded.
        if (draining_)
            return;
        draining_ = true;
    }
    // The job holds a reference to the queue, so the queue outlives its drain.
    detail::runOnCompletionThread([queue = NS::RetainPtr(this)] { queue->drain(); });
}

void CommandQueue::drain()
{
    for (;;) {
        NS::SharedPtr<CommandBuffer> next;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                draining_ = false;
                return;
            }
            next = std::move(pending_.front());
            pending_.pop_front();
        }
        // Runs outside the lock, so handlers and other threads can commit meanwhile.
        next->execute();
    }
}

} // namespace MTL
