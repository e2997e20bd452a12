#pragma once

// The constant record of both decode passes, passed by value at buffer index 1. The host fills it
// from the layout that the coded frame's picture size and alpha flag give; the offsets are never
// taken from the frame's header.

#include "codec/coded_frame/coded_frame_layout.h"

#include <cstdint>

namespace tessaro {

struct DecodeCB {
    uint32_t NumBlocksX = 0;        // luma block grid
    uint32_t NumBlocksY = 0;        // read by no kernel
    uint32_t NumChromaBlocksX = 0;  // chroma block grid
    uint32_t NumChromaBlocksY = 0;  // read by no kernel
    uint32_t LumaRowDataOffset = 0;  // word offsets of the coded frame
    uint32_t LumaControlDataOffset = 0;
    uint32_t ChromaDataOffset = 0;
    uint32_t ChromaOffsetDataOffset = 0;
    uint32_t AlphaControlWordOffset = 0;
    uint32_t AlphaDataOffset = 0;   // not filled in, read by no kernel
    uint32_t ChromaDownsample = 0;  // not filled in, read by no kernel
    uint32_t OutputArrangement = 0;  // not 0: red and blue change places in the output
};

static_assert(sizeof(DecodeCB) == 48, "the kernels see twelve 32-bit fields");

inline DecodeCB makeDecodeCB(const CodedFrameLayout& layout)
{
    DecodeCB cb;
    cb.NumBlocksX = layout.numBlocksX;
    cb.NumBlocksY = layout.numBlocksY;
    cb.NumChromaBlocksX = layout.numChromaBlocksX;
    cb.NumChromaBlocksY = layout.numChromaBlocksY;
    cb.LumaRowDataOffset = kLumaRowDataOffset;
    cb.LumaControlDataOffset = layout.lumaControlDataOffset;
    cb.ChromaDataOffset = layout.chromaDataOffset;
    cb.ChromaOffsetDataOffset = layout.chromaOffsetDataOffset;
    cb.AlphaControlWordOffset = layout.alphaControlWordOffset;
    return cb;
}

} // namespace tessaro
