#pragma once

// Chroma leaves at three sizes: each square of 4, 8 or 16 pixels (step 1, 2 or 4) becomes two U,V
// endpoints and a 4x4 grid of 2-bit indices, with a flag saying whether the leaf's interpolated
// colours stay close enough to the picture's.

#include "codec/kernels/encode_cb.h"
#include "codec/kernels/kernel_arithmetic.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels {

struct ChromaLeaf {
    uint32_t endpointWord = 0;
    uint32_t indexWord = 0;
};

// Index (row by row) of the sample furthest from `from`; the first of equally far samples wins.
uint32_t GetFurthestChroma(const Chroma (&samples)[16], Chroma from);

struct ChromaEndpointPair {
    Chroma a;
    Chroma b;
};

// e1 furthest from sample 0, e2 furthest from e1; the longer of the two (as a vector from 0,0) is
// endpoint B, e1 on equal lengths.
ChromaEndpointPair chooseChromaEndpoints(const Chroma (&samples)[16]);

// P0 = a, P1 = 0.666666 a + 0.333333 b, P2 = 0.333333 a + 0.666666 b, P3 = b.
void chromaPalette(Chroma a, Chroma b, Chroma (&palette)[4]);

// One sample row's four 2-bit indices (column c at bits 2c), diffusing each sample's residual to
// the next; ties go to the higher index.
uint32_t EncodeChromaRow(const Chroma (&row)[4], const Chroma (&palette)[4]);

// Samples [row][column] to a leaf.
ChromaLeaf EncodeChromaBlock(const Chroma (&samples)[4][4]);

// The leaf's sixteen values [row][column] as the error measure reconstructs them.
void DecodeChromaBlock(const ChromaLeaf& leaf, Chroma (&grid)[4][4]);

// Mean U,V distance between the leaf, interpolated over the cell of side 4 x step at pixel
// (originX, originY), and the picture.
float MeasureChromaError(const ChromaLeaf& leaf, const metal::texture2d& input, uint32_t width, uint32_t height,
                         uint32_t originX, uint32_t originY, uint32_t step);

// One invocation per cell of the level with this step (grid from W, H and the step): writes
// (endpoint word, index word, 0, flag) to the level texture (RGBA32Uint).
void CS_EncodeChromaBlocksHierarchy(const EncodeCB& cb, uint32_t stepSize, const metal::texture2d& input,
                                    const metal::texture2d& level, metal::uint2 cell);

namespace entry {
void CS_EncodeChromaBlocksHierarchy(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
}

} // namespace tessaro::kernels
