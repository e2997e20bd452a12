#pragma once

// A command buffer: blits and dispatches recorded through its encoders, run once committed.
//
// Commit hands the commands to a completion thread (never the committing one). They run in the
// order recorded, each to its end before the next starts, so every command sees the writes of
// those before it. Then the status becomes Completed (or Error, see below) and the completed
// handlers run once each, in the order added, on that same thread; only after them does
// waitUntilCompleted return. A kernel that throws ends the buffer there: the status becomes
// Error, error() tells the kernel and what it threw, and the handlers still run.
//
// Recording is done by one thread; misuse that the platform would stop (a second encoder while one
// is open, recording after commit, committing twice) throws std::logic_error.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/metal/command.h"
#include "platform/metal/ns_error.h"

namespace MTL {

class BlitCommandEncoder;
class CommandEncoder;
class CommandQueue;
class ComputeCommandEncoder;

class CommandBuffer : public NS::Object {
public:
    using Handler = std::function<void(CommandBuffer*)>;

    void setLabel(std::string_view label) { label_ = label; }
    std::string label() const { return label_; }

    NS::SharedPtr<BlitCommandEncoder> blitCommandEncoder();
    // Dispatches of either type run one after the other.
    NS::SharedPtr<ComputeCommandEncoder> computeCommandEncoder(DispatchType dispatchType = DispatchTypeSerial);

    // Handlers must not throw: one that does ends the process.
    void addCompletedHandler(Handler handler);
    void commit();
    void waitUntilCompleted();

    CommandBufferStatus status() const { return status_.load(std::memory_order_acquire); }
    // Null unless the status is Error.
    NS::SharedPtr<NS::Error> error() const;

private:
    friend class BlitCommandEncoder;
    friend class CommandEncoder;
    friend class CommandQueue;
    friend class ComputeCommandEncoder;

    explicit CommandBuffer(NS::SharedPtr<CommandQueue> queue);
    ~CommandBuffer() override;

    // For the encoders.
    void beginEncoder();
    void endEncoder() { encoderOpen_ = false; }
    void record(detail::Command command) { commands_.push_back(std::move(command)); }
    void retainUntilCompleted(const NS::Object* object);
    const void* copyBytes(const void* bytes, NS::UInteger length);

    // On the completion thread.
    void execute();

    NS::SharedPtr<CommandQueue> queue_;
    std::string label_;
    bool encoderOpen_ = false;
    std::vector<detail::Command> commands_;
    std::vector<NS::SharedPtr<const NS::Object>> retained_;
    std::vector<std::unique_ptr<std::byte[]>> constants_;
    std::vector<Handler> handlers_;

    std::atomic<CommandBufferStatus> status_{CommandBufferStatusNotEnqueued};
    NS::SharedPtr<NS::Error> error_;  // written before the status becomes Error
    std::mutex completionMutex_;
    std::condition_variable completion_;
    bool completed_ = false;  // handlers have run
};

} // namespace MTL
