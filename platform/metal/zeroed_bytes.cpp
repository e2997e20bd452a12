#include "platform/metal/zeroed_bytes.h"

#include <cstdlib>

#include <sys/mman.h>

namespace MTL::detail {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// From half a huge page on, the page faults saved outweigh the memory that rounding up to whole
// huge pages may cost.
constexpr std::size_t kMappedFrom = kHugePage / 2;

// The address sanitizer watches calloc's memory only: its builds keep every resource there, so
// that a kernel reaching past a resource is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeResources = false;
#else
constexpr bool kMapLargeResources = true;
#endif

// length bytes at a huge-page boundary, in a mapping of their own; null when it cannot be made.
uint8_t* mapHugePages(std::size_t length)
{
    const std::size_t rounded = (length + kHugePage - 1) / kHugePage * kHugePage;
    // Room to move the start to a boundary; the slack on either side goes back at once.
    const std::size_t reserved = rounded + kHugePage;
    void* mapping = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned != start)
        munmap(mapping, aligned - start);
    if (const std::size_t tail = start + reserved - (aligned + rounded); tail != 0)
        munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    auto* bytes = reinterpret_cast<uint8_t*>(aligned);
    madvise(bytes, rounded, MADV_HUGEPAGE);  // a hint: without it the pages are merely small
    return bytes;
}

} // namespace

void FreeBytes::operator()(uint8_t* bytes) const
{
    if (mappedLength == 0)
        std::free(bytes);
    else
        munmap(bytes, (mappedLength + kHugePage - 1) / kHugePage * kHugePage);
}

ZeroedBytes allocateZeroed(std::size_t length)
{
    if (kMapLargeResources && length >= kMappedFrom) {
        if (uint8_t* bytes = mapHugePages(length))
            return ZeroedBytes(bytes, FreeBytes{length});
        return nullptr;
    }
    return ZeroedBytes(static_cast<uint8_t*>(std::calloc(length, 1)));
}

} // namespace MTL::detail
