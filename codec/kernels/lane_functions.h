#pragma once

// The kernels' lane functions, the arithmetic cores that code eight luma blocks or eight chroma
// cells side by side, gathered in one table per instruction set. The process uses one table,
// chosen the first time a kernel asks: AVX2 where the machine runs it, unless the environment
// variable TESSARO_CPU is "baseline", which forces the plain build, so that tests and benchmarks
// can run that path on any machine. Both tables give the same bytes.

#include "codec/kernels/chroma_cells.h"
#include "codec/kernels/luma_lanes.h"

namespace tessaro::kernels {

struct LaneFunctions {
    const char* name;  // "baseline" or "avx2", as TESSARO_CPU names it
    void (*encodeLumaLanes)(const LumaLaneBlocks& blocks, float errorThreshold, LumaLaneCodes& codes);
    void (*encodeChromaCells)(const ChromaCellPixels& pixels, uint32_t step, ChromaCellCodes& codes);
};

extern const LaneFunctions kBaselineLanes;
extern const LaneFunctions kAvx2Lanes;

bool machineRunsAvx2();

// The table for a value of TESSARO_CPU (null when it is not set) on a machine with or without
// AVX2. Any value but "baseline" leaves the choice to the machine.
const LaneFunctions& chooseLaneFunctions(const char* cpu, bool avx2);

// The table the kernels use, the same for the whole process.
const LaneFunctions& laneFunctions();

} // namespace tessaro::kernels
