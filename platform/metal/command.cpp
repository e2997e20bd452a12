/*
 * Runs one recorded command: a fill writes the buffer's bytes directly, and a dispatch goes to the
 * threadgroup pool.
 */
#include "platform/metal/command.h"

#include <cstring>

#include "platform/metal/threadgroup_pool.h"

namespace MTL::detail {

void run(const Command& command)
{
    // Goes through shaderView so private buffers, whose contents() is null, are still filled.
    if (const auto* fill = std::get_if<FillCommand>(&command))
        std::memset(fill->buffer->shaderView(0).contents + fill->range.location, fill->value, fill->range.length);
    else
        runThreadgroups(std::get<DispatchCommand>(command));
}

} // namespace MTL::detail
