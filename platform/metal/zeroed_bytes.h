#pragma once

// Zeroed memory for resources. calloc leaves untouched pages to the system, so a large texture
// costs nothing until it is written.

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace MTL::detail {

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

using ZeroedBytes = std::unique_ptr<uint8_t[], FreeBytes>;

// Null when the memory cannot be had.
inline ZeroedBytes allocateZeroed(std::size_t length)
{
    return ZeroedBytes(static_cast<uint8_t*>(std::calloc(length, 1)));
}

} // namespace MTL::detail
