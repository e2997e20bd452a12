#pragma once

// Zeroed memory for resources. Untouched pages are left to the system, so a large texture costs
// nothing until it is written. Resources from 1 MiB on are mapped on their own, in whole 2 MiB
// pages, and asked to be backed by huge pages: a frame's worth of texels then takes a few page
// faults instead of thousands, and the kernels that stride across its rows miss the TLB far less.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace MTL::detail {

struct FreeBytes {
    std::size_t mappedLength = 0;  // 0: from calloc
    void operator()(uint8_t* bytes) const;
};

using ZeroedBytes = std::unique_ptr<uint8_t[], FreeBytes>;

// Null when the memory cannot be had.
ZeroedBytes allocateZeroed(std::size_t length);

} // namespace MTL::detail
