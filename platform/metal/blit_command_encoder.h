#pragma once

// Records blits: buffer fills and the synchronisation of a resource for the CPU, which on the CPU
// device only keeps its place in the order.

#include <cstdint>

#include "platform/metal/buffer.h"
#include "platform/metal/command_encoder.h"

namespace MTL {

class BlitCommandEncoder : public CommandEncoder {
public:
    // Sets range.length bytes from range.location on to value; the range must lie in the buffer.
    void fillBuffer(const Buffer* buffer, NS::Range range, uint8_t value);
    void synchronizeResource(const Resource* resource);

private:
    friend class CommandBuffer;
    using CommandEncoder::CommandEncoder;
};

} // namespace MTL
