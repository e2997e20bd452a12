#pragma once

// The arithmetic core of the luma block pass: eight 4 x 4 blocks side by side, each lane doing
// exactly the steps of EncodeLumaBlock, the bits of each pixel row chosen by masks instead of
// branches. Built once for the baseline instruction set and once for AVX2 (lane_functions.h).

#include <cstdint>

namespace tessaro::kernels {

constexpr uint32_t kLumaBlockLanes = 8;

// luma[row][column][block] of eight blocks.
struct LumaLaneBlocks {
    float luma[4][4][kLumaBlockLanes];
};

struct LumaLaneCodes {
    uint32_t qmin[kLumaBlockLanes];  // 12-bit min and max
    uint32_t qmax[kLumaBlockLanes];
    uint32_t bitsPerPixel[4][kLumaBlockLanes];  // 1 to 4, per pixel row
    uint32_t packed[4][kLumaBlockLanes];         // the row's four indices, column 0 lowest
};

// The two builds.
void encodeLumaLanesBaseline(const LumaLaneBlocks& blocks, float errorThreshold, LumaLaneCodes& codes);
void encodeLumaLanesAvx2(const LumaLaneBlocks& blocks, float errorThreshold, LumaLaneCodes& codes);

} // namespace tessaro::kernels
