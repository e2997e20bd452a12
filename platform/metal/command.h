#pragma once

// What a command buffer records, and how a recorded command runs. The command buffer keeps every
// resource and pipeline state that a command points to until it has completed.

#include <cstdint>
#include <variant>

#include "platform/metal/buffer.h"
#include "platform/metal/library.h"

namespace MTL::detail {

struct FillCommand {
    const Buffer* buffer;
    NS::Range range;
    uint8_t value;
};

// A dispatch with the arguments bound when it was recorded.
struct DispatchCommand {
    const ComputePipelineState* pipeline;
    metal::KernelArguments arguments;
    Size threadgroupsPerGrid;
    Size threadsPerThreadgroup;
};

using Command = std::variant<FillCommand, DispatchCommand>;

// Runs one command to its end: a dispatch runs its threadgroups in parallel on the process-wide
// pool and returns when all of them have. An exception from a kernel ends the dispatch early and
// is passed on.
void run(const Command& command);

} // namespace MTL::detail
