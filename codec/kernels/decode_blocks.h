#pragma once

// The second decode pass: every invocation rebuilds 2x2 pixels of the picture from the coded frame
// and the bitfield texture, and stores them rounded to 8-bit steps in the 16-bit output texture.

#include "codec/kernels/decode_cb.h"
#include "codec/kernels/device_words.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels::decode {

// Where the chroma leaf of an invocation lies and where the invocation sits in it.
struct ChromaLeafPosition {
    uint64_t leafWord = 0;  // the leaf's first word, counted from the frame's first word
    uint32_t level = 0;     // 2: the block's 16x16 leaf, 1: a quadrant's 8x8, 0: a sub-block's 4x4
    uint32_t px = 0;        // the invocation's first pixel inside the leaf
    uint32_t py = 0;
};

// The leaf of invocation (tx, ty) (0 to 7 each) of chroma block `block`: walks the block's tree
// word (only bits 0 to 3 of a split block's word are read).
ChromaLeafPosition locateChromaLeaf(const DecodeCB& cb, DeviceWords frame, uint64_t block, uint32_t tx, uint32_t ty);

// One invocation per grid position (gx, gy), serving pixels (2gx, 2gy) to (2gx + 1, 2gy + 1) of
// chroma block (gx div 8, gy div 8). The picture's size is the output texture's (RGBA16Unorm);
// pixels outside it are not stored. Without alpha every pixel is opaque.
void CS_DecodeLumaChromaBlocks(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                               const metal::texture2d& output, metal::uint2 position);
// The same, with alpha from the frame's alpha control pairs and payloads.
void CS_DecodeLumaChromaAlphaBlocks(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                                    const metal::texture2d& output, metal::uint2 position);

} // namespace tessaro::kernels::decode

namespace tessaro::kernels::entry {
// Groups of 8 x 8 over a NumChromaBlocksX x NumChromaBlocksY grid: group (cx, cy) serves chroma
// block (cx, cy).
void CS_DecodeLumaChromaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
void CS_DecodeLumaChromaAlphaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
} // namespace tessaro::kernels::entry
