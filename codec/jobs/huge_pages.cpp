#include "codec/jobs/huge_pages.h"

#include <sys/mman.h>

namespace tessaro {

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

} // namespace

void resizeOnHugePages(std::vector<uint8_t>& bytes, size_t size)
{
    if (size > bytes.capacity() && size >= kHugePage) {
        bytes.reserve(size);
        // Not yet touched beyond the old size: the advice holds for the first faults.
        const auto start = reinterpret_cast<uintptr_t>(bytes.data());
        const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (start + size) & ~(kHugePage - 1);
        if (end > first)
            madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a hint; failing is harmless
    }
    bytes.resize(size);
}

} // namespace tessaro
