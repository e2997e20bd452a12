#pragma once

// Runs the threadgroups of a dispatch in parallel on the process-wide oneTBB pool.

#include "platform/metal/command.h"

#include <functional>

namespace MTL::detail {

// Returns when every group has run; the first exception from a kernel stops the rest of the
// dispatch and is passed on.
void runThreadgroups(const DispatchCommand& command);

// Runs copyRow(row) for rows 0 to rows - 1, spread over the pool when they hold enough bytes to be
// worth it (a frame's worth), like a DMA engine copying a large texture.
void copyRows(NS::UInteger rows, NS::UInteger rowBytes, const std::function<void(NS::UInteger)>& copyRow);

} // namespace MTL::detail
