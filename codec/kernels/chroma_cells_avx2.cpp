// The chroma cells' lane function for machines with AVX2; this file alone is compiled with -mavx2.

#include "codec/kernels/chroma_cells.h"

#include <immintrin.h>

#include <bit>
#include <cstring>

namespace tessaro::kernels {

namespace {
#include "codec/kernels/chroma_cells.inc"
} // namespace

void encodeChromaCellsAvx2(const ChromaCellPixels& pixels, uint32_t step, ChromaCellCodes& codes)
{
    encodeCells(pixels, step, codes);
}

} // namespace tessaro::kernels
