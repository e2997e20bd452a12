// The luma blocks' lane function for machines with AVX2; this file alone is compiled with -mavx2.

#include "codec/kernels/luma_lanes.h"

#include <bit>
#include <cstring>

namespace tessaro::kernels {

namespace {
#include "codec/kernels/luma_lanes.inc"
} // namespace

void encodeLumaLanesAvx2(const LumaLaneBlocks& blocks, float errorThreshold, LumaLaneCodes& codes)
{
    encodeLanes(blocks, errorThreshold, codes);
}

} // namespace tessaro::kernels
