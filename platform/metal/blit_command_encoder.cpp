/*
 * Checks blit calls and records them into the encoder's command buffer, which runs them in order
 * after commit.
 */
#include "platform/metal/blit_command_encoder.h"

namespace MTL {

void BlitCommandEncoder::fillBuffer(const Buffer* buffer, NS::Range range, uint8_t value)
{
    CommandBuffer& commandBuffer = recording("fillBuffer");
    if (!buffer)
        fault("fillBuffer", "no buffer");
    // The location is checked first, so subtracting it cannot wrap. For example, a 100-byte buffer
    // at location 90 allows a length of at most 10.
    if (range.location > buffer->length() || range.length > buffer->length() - range.location)
        fault("fillBuffer", "range outside buffer \"" + buffer->label() + "\"");
    // The recorded command holds only a raw pointer, so the command buffer keeps the buffer alive
    // until it completes.
    commandBuffer.retainUntilCompleted(buffer);
    commandBuffer.record(detail::FillCommand{buffer, range, value});
}

void BlitCommandEncoder::synchronizeResource(const Resource* resource)
{
    // Only checks its argument; no command is recorded.
    recording("synchronizeResource");
    if (!resource)
        fault("synchronizeResource", "no resource");
}

} // namespace MTL
