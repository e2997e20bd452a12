#pragma once

// Records dispatches. Bindings persist from one dispatch to the next within the encoder; each
// dispatch takes them as they are at that call, and setBytes copies the bytes at its own call, so
// the caller may change its record right after.

#include "platform/metal/buffer.h"
#include "platform/metal/command_encoder.h"
#include "platform/metal/library.h"
#include "platform/metal/texture.h"

namespace MTL {

class ComputeCommandEncoder : public CommandEncoder {
public:
    // The most bytes setBytes takes.
    static constexpr NS::UInteger kMaxBytesLength = 4096;

    DispatchType dispatchType() const { return dispatchType_; }

    void setComputePipelineState(const ComputePipelineState* state);
    // Binds a copy of length bytes (1 to kMaxBytesLength) at index, in place of any buffer there.
    void setBytes(const void* bytes, NS::UInteger length, NS::UInteger index);
    // Binds the buffer's bytes from offset on at index, in place of any bytes there; null unbinds.
    void setBuffer(const Buffer* buffer, NS::UInteger offset, NS::UInteger index);
    // Null unbinds: the kernel reads 0 and its writes are dropped.
    void setTexture(const Texture* texture, NS::UInteger index);

    // Runs the pipeline's kernel once per threadgroup of the grid; the kernel guards invocations
    // that lie beyond its data. A group holds 1 to the pipeline's maximum of threads.
    void dispatchThreadgroups(Size threadgroupsPerGrid, Size threadsPerThreadgroup);
    // Every dispatch ends before the next starts, so barriers have nothing left to order.
    void memoryBarrier(const Resource* const resources[], NS::UInteger count);

private:
    friend class CommandBuffer;
    ComputeCommandEncoder(NS::SharedPtr<CommandBuffer> commandBuffer, DispatchType dispatchType)
        : CommandEncoder(std::move(commandBuffer)), dispatchType_(dispatchType)
    {
    }

    void checkIndex(const char* operation, NS::UInteger index, NS::UInteger count) const;

    DispatchType dispatchType_;
    const ComputePipelineState* pipeline_ = nullptr;  // retained by the command buffer
    metal::KernelArguments arguments_;
};

} // namespace MTL
