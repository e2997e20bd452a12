/*
 * Shared encoder behaviour: a strong reference to the command buffer, dropped at endEncoding,
 * guards every recording call and names the encoder in faults.
 */
#include "platform/metal/command_encoder.h"

#include <stdexcept>

namespace MTL {

void CommandEncoder::endEncoding()
{
    // Clears the buffer's open-encoder flag, then drops the reference; later calls, a second
    // endEncoding included, fault.
    recording("endEncoding").endEncoder();
    commandBuffer_.reset();
}

CommandBuffer& CommandEncoder::recording(const char* operation) const
{
    if (!commandBuffer_)
        fault(operation, "encoding has ended");
    return *commandBuffer_;
}

void CommandEncoder::fault(const char* operation, const std::string& what) const
{
    throw std::logic_error(std::string(operation) + " on encoder \"" + label_ + "\": " + what);
}

} // namespace MTL
