#pragma once

// The arithmetic core of the chroma hierarchy pass: the leaves of eight cells of one level side by
// side and their mean U,V error, every cell's steps exactly those of CS_EncodeChromaBlocksHierarchy.
// Built once for the baseline instruction set and once for AVX2, which computes all eight cells in
// one register; lane_functions.h holds the two builds and picks one.

#include <cstdint>

namespace tessaro::kernels {

constexpr uint32_t kChromaCellLanes = 8;

// U and V of the pixels of eight cells, [row][column][cell]; a cell of step s uses rows and
// columns 0 to 4 s - 1.
struct ChromaCellPixels {
    float u[16][16][kChromaCellLanes];
    float v[16][16][kChromaCellLanes];
};

struct ChromaCellCodes {
    uint32_t endpointWord[kChromaCellLanes];
    uint32_t indexWord[kChromaCellLanes];
    float error[kChromaCellLanes];  // mean U,V distance between the leaf and the cell's pixels
};

// The two builds; step is 1, 2 or 4.
void encodeChromaCellsBaseline(const ChromaCellPixels& pixels, uint32_t step, ChromaCellCodes& codes);
void encodeChromaCellsAvx2(const ChromaCellPixels& pixels, uint32_t step, ChromaCellCodes& codes);

} // namespace tessaro::kernels
