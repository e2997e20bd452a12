#pragma once

// Runs the threadgroups of a dispatch in parallel on the process-wide oneTBB pool.

#include "platform/metal/command.h"

namespace MTL::detail {

// Returns when every group has run; the first exception from a kernel stops the rest of the
// dispatch and is passed on.
void runThreadgroups(const DispatchCommand& command);

} // namespace MTL::detail
