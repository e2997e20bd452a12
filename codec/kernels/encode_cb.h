#pragma once

// The constant record that every encode kernel receives at buffer index 0, passed by value.

#include "codec/coded_frame/coded_frame_layout.h"

#include <cstdint>

namespace tessaro {

struct EncodeCB {
    uint32_t TextureSizeX = 0;      // W
    uint32_t TextureSizeY = 0;      // H
    uint32_t NumBlocksX = 0;        // luma block grid
    uint32_t NumBlocksY = 0;
    uint32_t NumChromaBlocksX = 0;  // 0 in the luma and chroma hierarchy passes
    uint32_t NumChromaBlocksY = 0;
    uint32_t LumaRowDataOffset = 0;  // word offsets of the coded frame
    uint32_t LumaControlDataOffset = 0;
    uint32_t ChromaDataOffset = 0;
    uint32_t ChromaOffsetDataOffset = 0;
    uint32_t AlphaControlWordOffset = 0;
    float ErrorThreshold = 0.0f;  // luma threshold in the luma pass, chroma threshold from then on
};

static_assert(sizeof(EncodeCB) == 48, "the kernels see twelve 32-bit fields");

// The record of a layout as the first passes see it: chroma block counts 0, threshold 0.
inline EncodeCB makeEncodeCB(const CodedFrameLayout& layout)
{
    EncodeCB cb;
    cb.TextureSizeX = layout.width;
    cb.TextureSizeY = layout.height;
    cb.NumBlocksX = layout.numBlocksX;
    cb.NumBlocksY = layout.numBlocksY;
    cb.LumaRowDataOffset = kLumaRowDataOffset;
    cb.LumaControlDataOffset = layout.lumaControlDataOffset;
    cb.ChromaDataOffset = layout.chromaDataOffset;
    cb.ChromaOffsetDataOffset = layout.chromaOffsetDataOffset;
    cb.AlphaControlWordOffset = layout.alphaControlWordOffset;
    return cb;
}

} // namespace tessaro
