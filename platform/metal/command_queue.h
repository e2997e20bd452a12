#pragma once

// A command queue: makes command buffers and runs the committed ones in commit order, one at a
// time, on a completion thread. Queues run at the same time as one another.

#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/metal/command_buffer.h"

namespace MTL {

class CommandQueue : public NS::Object {
public:
    void setLabel(std::string_view label) { label_ = label; }
    std::string label() const { return label_; }

    NS::SharedPtr<CommandBuffer> commandBuffer();

private:
    friend class CommandBuffer;
    friend class Device;

    CommandQueue() = default;

    // From commit: queues the buffer, and starts a completion thread on the queue unless one is on it.
    void submit(NS::SharedPtr<CommandBuffer> commandBuffer);
    // On the completion thread: runs the queued buffers until none is left.
    void drain();

    std::string label_;
    std::mutex mutex_;
    std::deque<NS::SharedPtr<CommandBuffer>> pending_;
    bool draining_ = false;
};

} // namespace MTL
