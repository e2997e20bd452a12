#include "codec/kernels/luma_lanes.h"

#include "codec/kernels/chroma_cells.h"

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

void encodeLumaLanes(const LumaLaneBlocks& blocks, float errorThreshold, LumaLaneCodes& codes)
{
    if (hasAvx2())
        encodeLumaLanesAvx2(blocks, errorThreshold, codes);
    else
        encodeLumaLanesBaseline(blocks, errorThreshold, codes);
}

} // namespace tessaro::kernels
