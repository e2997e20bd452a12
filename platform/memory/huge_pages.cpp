#include "platform/memory/huge_pages.h"

#include <sys/mman.h>

namespace memory {

void adviseHugePages(void* begin, size_t length)
{
    const auto start = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + length) & ~(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // failing is harmless
}

namespace {

size_t wholeHugePages(size_t length)
{
    return (length + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

uint8_t* mapHugePages(size_t length)
{
    const size_t rounded = wholeHugePages(length);
    // Room to move the start to a boundary; the slack on either side goes back at once.
    const size_t reserved = rounded + kHugePage;
    void* mapping = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned != start)
        munmap(mapping, aligned - start);
    if (const size_t tail = start + reserved - (aligned + rounded); tail != 0)
        munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    auto* bytes = reinterpret_cast<uint8_t*>(aligned);
    adviseHugePages(bytes, rounded);
    return bytes;
}

void unmapHugePages(uint8_t* bytes, size_t length)
{
    munmap(bytes, wholeHugePages(length));
}

void resizeOnHugePages(std::vector<uint8_t>& bytes, size_t size)
{
    if (size > bytes.capacity() && size >= kHugePage) {
        bytes.reserve(size);
        // Not yet touched beyond the old size: the advice holds for the first faults.
        adviseHugePages(bytes.data(), size);
    }
    bytes.resize(size);
}

} // namespace memory
