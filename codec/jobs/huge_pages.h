#pragma once

// Frame-sized byte vectors on huge pages. Each page of memory that a process touches for the first
// time costs a fault, and on some systems a fault costs far more than filling the page; a frame
// buffer on huge pages takes one fault per 2 MiB instead of one per 4 KiB. Only the part of the
// vector's memory that covers whole huge pages can be given them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro {

// What bytes.resize(size) does; memory that it newly allocates is first asked to be backed by huge
// pages.
void resizeOnHugePages(std::vector<uint8_t>& bytes, size_t size);

} // namespace tessaro
