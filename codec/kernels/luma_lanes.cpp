/*
 * Compiles the shared luma lane code for the baseline instruction set, inside an anonymous
 * namespace so its definitions stay local to this file.
 */
#include "codec/kernels/luma_lanes.h"

#include <bit>
#include <cstring>

namespace tessaro::kernels {

namespace {
#include "codec/kernels/luma_lanes.inc"
} // namespace

void encodeLumaLanesBaseline(const LumaLaneBlocks& blocks, float errorThreshold, LumaLaneCodes& codes)
{
    encodeLanes(blocks, errorThreshold, codes);
}

} // namespace tessaro::kernels
