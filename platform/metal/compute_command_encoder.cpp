/*
 * Checks each binding and dispatch, keeps bindings in arguments_, and records dispatches into the
 * command buffer that recording returns. That buffer retains pipelines and resources until it
 * completes, so the raw pointers kept here stay valid for the recorded commands.
 */
#include "platform/metal/compute_command_encoder.h"

#include <cstdint>
#include <limits>
#include <string>

namespace MTL {

void ComputeCommandEncoder::checkIndex(const char* operation, NS::UInteger index, NS::UInteger count) const
{
    // The message names the last valid index; every caller here passes 31, so count - 1 does not
    // wrap.
    if (index >= count)
        fault(operation, "index " + std::to_string(index) + " beyond " + std::to_string(count - 1));
}

void ComputeCommandEncoder::setComputePipelineState(const ComputePipelineState* state)
{
    // Retaining before storing keeps pipeline_ valid until the buffer completes; a null state is
    // stored too and makes the next dispatch fault.
    recording("setComputePipelineState").retainUntilCompleted(state);
    pipeline_ = state;
}

void ComputeCommandEncoder::setBytes(const void* bytes, NS::UInteger length, NS::UInteger index)
{
    CommandBuffer& commandBuffer = recording("setBytes");
    checkIndex("setBytes", index, metal::KernelArguments::kMaxBuffers);
    // Null, empty or oversized input faults: a length of 4096 passes, 4097 does not.
    if (!bytes || length == 0 || length > kMaxBytesLength)
        fault("setBytes", "length " + std::to_string(length) + " outside 1 to " + std::to_string(kMaxBytesLength));
    // The copy lives in the command buffer, and clearing buffers[index] leaves only the bytes
    // bound at that index.
    arguments_.bytes[index] = commandBuffer.copyBytes(bytes, length);
    arguments_.bytesLength[index] = length;
    arguments_.buffers[index] = {};
}

void ComputeCommandEncoder::setBuffer(const Buffer* buffer, NS::UInteger offset, NS::UInteger index)
{
    CommandBuffer& commandBuffer = recording("setBuffer");
    checkIndex("setBuffer", index, metal::KernelArguments::kMaxBuffers);
    // An offset equal to the length passes and gives an empty view; a null buffer skips the check
    // and unbinds.
    if (buffer && offset > buffer->length())
        fault("setBuffer", "offset beyond buffer \"" + buffer->label() + "\"");
    commandBuffer.retainUntilCompleted(buffer);
    arguments_.bytes[index] = nullptr;
    arguments_.bytesLength[index] = 0;
    arguments_.buffers[index] = buffer ? buffer->shaderView(offset) : metal::device_buffer{};
}

void ComputeCommandEncoder::setTexture(const Texture* texture, NS::UInteger index)
{
    CommandBuffer& commandBuffer = recording("setTexture");
    checkIndex("setTexture", index, metal::KernelArguments::kMaxTextures);
    commandBuffer.retainUntilCompleted(texture);
    arguments_.textures[index] = texture ? texture->shaderView() : metal::texture2d{};
}

void ComputeCommandEncoder::dispatchThreadgroups(Size threadgroupsPerGrid, Size threadsPerThreadgroup)
{
    CommandBuffer& commandBuffer = recording("dispatchThreadgroups");
    if (!pipeline_)
        fault("dispatchThreadgroups", "no compute pipeline state");
    const Size& groups = threadgroupsPerGrid;
    const Size& threads = threadsPerThreadgroup;
    constexpr NS::UInteger kMax32 = std::numeric_limits<uint32_t>::max();
    // Each side must fit in 32 bits, and the division bounds width * height * depth by kMax32 *
    // kMax32 without forming that product: 65536 cubed passes, kMax32 x kMax32 x 2 faults. A zero
    // side skips the division and is an empty grid.
    if (groups.width > kMax32 || groups.height > kMax32 || groups.depth > kMax32 ||
        (groups.width != 0 && groups.height != 0 && groups.depth != 0 &&
         groups.width * groups.height > kMax32 * kMax32 / groups.depth))
        fault("dispatchThreadgroups", "grid too large");
    const NS::UInteger limit = pipeline_->maxTotalThreadsPerThreadgroup();
    // Checking each side against the limit first keeps the product within limit cubed, so it
    // cannot overflow: 8 x 8 x 1 passes, 32 x 32 x 2 = 2048 faults.
    if (threads.width == 0 || threads.height == 0 || threads.depth == 0 || threads.width > limit ||
        threads.height > limit || threads.depth > limit || threads.width * threads.height * threads.depth > limit)
        fault("dispatchThreadgroups", "threadgroup of " + std::to_string(threads.width) + " x " +
                                          std::to_string(threads.height) + " x " + std::to_string(threads.depth) +
                                          " threads, outside 1 to " + std::to_string(limit));
    commandBuffer.record(detail::DispatchCommand{pipeline_, arguments_, groups, threads});
}

void ComputeCommandEncoder::memoryBarrier(const Resource* const resources[], NS::UInteger count)
{
    // Records nothing; it only checks that the encoder is recording and that a nonzero count comes
    // with an array.
    recording("memoryBarrier");
    if (count != 0 && !resources)
        fault("memoryBarrier", "no resources");
}

} // namespace MTL
