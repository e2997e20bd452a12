/*
 * A CommandBuffer collects commands through one open encoder at a time, and commit hands it to its
 * queue, whose completion thread calls execute. Its status moves from NotEnqueued to Committed and
 * Scheduled, then to Completed or Error. Encoders and handlers are accepted only before commit.
 * execute runs the commands, turns the first exception into error_, and calls the handlers. It
 * then releases everything recorded and wakes waiters through the mutex-guarded completed_ flag.
 */
#include "platform/metal/command_buffer.h"

#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/metal/blit_command_encoder.h"
#include "platform/metal/command_queue.h"
#include "platform/metal/compute_command_encoder.h"

namespace MTL {

CommandBuffer::CommandBuffer(NS::SharedPtr<CommandQueue> queue) : queue_(std::move(queue)) {}

CommandBuffer::~CommandBuffer() = default;

void CommandBuffer::beginEncoder()
{
    if (status() != CommandBufferStatusNotEnqueued)
        throw std::logic_error("command buffer \"" + label_ + "\": encoder after commit");
    if (encoderOpen_)
        throw std::logic_error("command buffer \"" + label_ + "\": encoder while another has not ended");
    // endEncoder clears this flag, so the next encoder can begin only after the current one has
    // ended.
    encoderOpen_ = true;
}

NS::SharedPtr<BlitCommandEncoder> CommandBuffer::blitCommandEncoder()
{
    beginEncoder();
    // The encoder holds a reference to this buffer, so the buffer stays alive while recording even
    // if the caller drops its own reference.
    return NS::TransferPtr(new BlitCommandEncoder(NS::RetainPtr(this)));
}

NS::SharedPtr<ComputeCommandEncoder> CommandBuffer::computeCommandEncoder(DispatchType dispatchType)
{
    beginEncoder();
    return NS::TransferPtr(new ComputeCommandEncoder(NS::RetainPtr(this), dispatchType));
}

void CommandBuffer::retainUntilCompleted(const NS::Object* object)
{
    // Null objects are skipped, so callers may pass optional resources without checking.
    if (object)
        retained_.push_back(NS::RetainPtr(object));
}

const void* CommandBuffer::copyBytes(const void* bytes, NS::UInteger length)
{
    // Each copy gets its own heap block. Pointers handed out earlier stay valid as more are added,
    // until execute clears constants_.
    constants_.push_back(std::make_unique_for_overwrite<std::byte[]>(length));
    std::memcpy(constants_.back().get(), bytes, length);
    return constants_.back().get();
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    if (status() != CommandBufferStatusNotEnqueued)
        throw std::logic_error("command buffer \"" + label_ + "\": completed handler after commit");
    handlers_.push_back(std::move(handler));
}

void CommandBuffer::commit()
{
    if (status() != CommandBufferStatusNotEnqueued)
        throw std::logic_error("command buffer \"" + label_ + "\": committed twice");
    if (encoderOpen_)
        throw std::logic_error("command buffer \"" + label_ + "\": committed while an encoder has not ended");
    // The status is set before submit, so a second commit or a late encoder fails even while the
    // queue is already running this buffer.
    status_.store(CommandBufferStatusCommitted, std::memory_order_release);
    // The queue's reference keeps the buffer alive until execute returns, even after the caller
    // lets go.
    queue_->submit(NS::RetainPtr(this));
}

void CommandBuffer::waitUntilCompleted()
{
    if (status() == CommandBufferStatusNotEnqueued)
        throw std::logic_error("command buffer \"" + label_ + "\": waiting before commit");
    std::unique_lock lock(completionMutex_);
    // The wait is on completed_, not the status. The status turns Completed before the handlers
    // run, but this wait returns only after them.
    completion_.wait(lock, [this] { return completed_; });
}

NS::SharedPtr<NS::Error> CommandBuffer::error() const
{
    // error_ is written before the Error status is stored with release, so the acquire load in
    // status() makes error_ visible here.
    return status() == CommandBufferStatusError ? error_ : nullptr;
}

void CommandBuffer::execute()
{
    status_.store(CommandBufferStatusScheduled, std::memory_order_release);
    // Remembers the command in progress so the error can name its kernel.
    const detail::Command* current = nullptr;
    try {
        for (const detail::Command& command : commands_) {
            current = &command;
            detail::run(command);
        }
    } catch (...) {
        std::string what = "unknown exception";
        // Rethrowing inside the catch-all recovers the message of a std::exception; any other type
        // keeps "unknown exception".
        try {
            throw;
        } catch (const std::exception& exception) {
            what = exception.what();
        } catch (...) {
        }
        // A failing fill has no pipeline and shows "?". For example, kernel "sum" throwing "bad
        // index" gives "kernel sum failed: bad index".
        const auto* dispatch = std::get_if<detail::DispatchCommand>(current);
        error_ = NS::Error::make("MTLCommandBufferErrorDomain", 1,
                                 "kernel " + (dispatch ? dispatch->pipeline->functionName() : std::string("?")) +
                                     " failed: " + what);
    }
    // The throw has left the loop, so the commands after a failing one never run.
    status_.store(error_ ? CommandBufferStatusError : CommandBufferStatusCompleted, std::memory_order_release);

    // Handlers are called noexcept: a throwing handler ends the process.
    const auto callHandlers = [this]() noexcept {
        for (Handler& handler : handlers_)
            handler(this);
    };
    // Handlers see the final status and, on failure, error().
    callHandlers();

    // Nothing runs any more: the resources, pipelines and handlers' captures go now.
    handlers_.clear();
    commands_.clear();
    retained_.clear();
    constants_.clear();
    {
        std::lock_guard lock(completionMutex_);
        // Set under the mutex so a waiter that has just checked the predicate cannot miss the
        // notify.
        completed_ = true;
    }
    completion_.notify_all();
}

} // namespace MTL
