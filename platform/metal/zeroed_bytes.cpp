#include "platform/metal/zeroed_bytes.h"

#include "platform/memory/huge_pages.h"

#include <cstdlib>

namespace MTL::detail {

namespace {

// From half a huge page on, the page faults saved outweigh the memory that rounding up to whole
// huge pages may cost.
constexpr std::size_t kMappedFrom = memory::kHugePage / 2;

// The address sanitizer watches calloc's memory only: its builds keep every resource there, so
// that a kernel reaching past a resource is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeResources = false;
#else
constexpr bool kMapLargeResources = true;
#endif

} // namespace

void FreeBytes::operator()(uint8_t* bytes) const
{
    if (mappedLength == 0)
        std::free(bytes);
    else
        memory::unmapHugePages(bytes, mappedLength);
}

ZeroedBytes allocateZeroed(std::size_t length)
{
    if (kMapLargeResources && length >= kMappedFrom) {
        if (uint8_t* bytes = memory::mapHugePages(length))
            return ZeroedBytes(bytes, FreeBytes{length});
        return nullptr;
    }
    return ZeroedBytes(static_cast<uint8_t*>(std::calloc(length, 1)));
}

} // namespace MTL::detail
