#pragma once

// Test helper: lays a coded frame out by hand from per-block contents, in block order, with the
// header, tables and padding of the format. Tests change the words afterwards to damage a frame.

#include "codec/coded_frame/coded_frame_layout.h"

#include <cstdint>
#include <vector>

namespace codec_test {

struct LumaBlockSpec {
    uint32_t controlWord = 0;
    uint64_t bitfield = 0;  // bits past the block's bit count are dropped
};

struct AlphaBlockSpec {
    uint32_t modes = 0;
    std::vector<uint64_t> payloads;  // one per coded sub-block, in increasing sub-block order
};

struct FrameSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<LumaBlockSpec> luma;            // NumBlocksX x NumBlocksY, row by row
    std::vector<std::vector<uint32_t>> chroma;  // per chroma block: tree word and leaves
    std::vector<AlphaBlockSpec> alpha;          // per chroma block (frames with alpha)
};

// Endpoint word of a chroma leaf from its four bytes.
uint32_t chromaEndpointWord(uint32_t au, uint32_t av, uint32_t bu, uint32_t bv);
// Control word of a luma block whose rows all take one bit per pixel, min = max = level.
uint32_t flatLumaControlWord(uint32_t level);

// A frame spec with every luma block flat at `lumaLevel`, every chroma block one leaf of flat
// colour (Au = Bu = u, Av = Bv = v, indices 0) and, with alpha, every sub-block opaque.
FrameSpec uniformFrameSpec(uint32_t width, uint32_t height, bool hasAlpha, uint32_t lumaLevel, uint32_t u,
                           uint32_t v);

std::vector<uint32_t> buildCodedFrame(const FrameSpec& spec);

} // namespace codec_test
