#pragma once

// Memory on huge pages. Each page of memory that a process touches for the first time costs a
// fault, and on some systems a fault costs far more than filling the page; memory on huge pages
// takes one fault per 2 MiB instead of one per 4 KiB. Only whole huge pages can be given them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace memory {

constexpr size_t kHugePage = size_t(2) << 20;

// Asks for the whole huge pages inside [begin, begin + length) to be backed by huge pages when
// they are first touched. A hint: where the system declines, the pages are merely small.
void adviseHugePages(void* begin, size_t length);

// length zeroed bytes at a huge-page boundary, in a mapping of their own, advised as above; null
// when the mapping cannot be made. unmapHugePages gives them back.
uint8_t* mapHugePages(size_t length);
void unmapHugePages(uint8_t* bytes, size_t length);

// What bytes.resize(size) does; memory that it newly allocates is first asked to be backed by huge
// pages.
void resizeOnHugePages(std::vector<uint8_t>& bytes, size_t size);

} // namespace memory
