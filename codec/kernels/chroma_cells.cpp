#include "codec/kernels/chroma_cells.h"

#include <immintrin.h>

#include <bit>
#include <cstring>

namespace tessaro::kernels {

namespace {
#include "codec/kernels/chroma_cells.inc"
} // namespace

void encodeChromaCellsBaseline(const ChromaCellPixels& pixels, uint32_t step, ChromaCellCodes& codes)
{
    encodeCells(pixels, step, codes);
}

bool hasAvx2()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();  // in case the first caller runs before the runtime's own start-up did it
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

void encodeChromaCells(const ChromaCellPixels& pixels, uint32_t step, ChromaCellCodes& codes)
{
    if (hasAvx2())
        encodeChromaCellsAvx2(pixels, step, codes);
    else
        encodeChromaCellsBaseline(pixels, step, codes);
}

} // namespace tessaro::kernels
