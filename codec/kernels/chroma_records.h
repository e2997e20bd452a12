#pragma once

// Chroma records: per 16x16 chroma block, the split decision taken from the leaves' flags, the
// record's size, and the record itself (tree word and leaves) in the coded frame.

#include "codec/kernels/device_words.h"
#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels {

// The tree word of chroma block (x, y): 0 when its 16x16 leaf is good; otherwise bit q for every
// quadrant whose 8x8 leaf is good and bits 16 + 4q to 16 + 4q + 3 for every other quadrant. Cells
// outside a level's grid (quadrants beyond an odd edge) count as not good.
uint32_t chromaTreeWord(uint32_t width, uint32_t height, const metal::texture2d& level1,
                        const metal::texture2d& level2, uint32_t blockX, uint32_t blockY);

// One invocation per chroma block: writes its record size in words (3 to 33) into its entry of
// the coded frame's chroma offset table; CS_GenerateRowOffsets turns the sizes into starts.
void CS_GenerateChromaOffsets(const EncodeCB& cb, const metal::texture2d& level1, const metal::texture2d& level2,
                              DeviceWords output, metal::uint2 block);

// One invocation per chroma block, after the starts exist: writes the record at ChromaDataOffset +
// its start. Leaves of cells outside a level's grid are written as zero words.
void CS_WriteChromaData(const EncodeCB& cb, const metal::texture2d& level0, const metal::texture2d& level1,
                        const metal::texture2d& level2, DeviceWords output, metal::uint2 block);

namespace entry {
void CS_GenerateChromaOffsets(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
void CS_WriteChromaData(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
} // namespace entry

} // namespace tessaro::kernels
