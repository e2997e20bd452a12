#pragma once

// How each kernel is bound and dispatched: its argument indices (buffers set with setBytes
// or setBuffer, textures with setTexture) and its grid of threadgroups.
//
// Every encode kernel takes the EncodeCB record by value at buffer index 0 (the decode kernels'
// bindings are at the end). The invocation's position is its thread position in the grid;
// positions beyond the kernel's range do nothing.
//
// Placement of chroma records and alpha payloads is deterministic: the block passes record sizes
// only, and CS_GenerateRowOffsets, a single invocation, turns them into starts by a prefix sum in
// block order. Consequences for the resources (the indices are unchanged):
//  - CS_GenerateChromaOffsets writes each chroma block's record size (3 to 33 words) into the
//    coded frame's chroma offset table; CS_GenerateRowOffsets replaces it by the record's start and
//    writes the chroma data size to the chroma block count buffer; CS_WriteChromaData reads the
//    start from the coded frame. The chroma block count buffer at index 7 of CS_GenerateChromaOffsets
//    and the chroma block offset texture (index 10 there, 9 in CS_WriteChromaData) are not used.
//  - CS_EncodeAlphaBlocks writes each chroma block's mode word and keeps its payloads in the alpha
//    data buffer at words 32 b to 32 b + 2 (coded sub-blocks) - 1, b the block index;
//    CS_GenerateRowOffsets writes every block's start word and the alpha data size (0 for a frame
//    without alpha, whatever the count buffer held). The alpha data count buffer at index 8 of
//    CS_EncodeAlphaBlocks is not used.
//  - CS_GenerateRowOffsets therefore needs NumChromaBlocksX and NumChromaBlocksY set in its record.
// So the chroma data count and alpha data count buffers need no clearing, and every pass writes
// only words that belong to its own block or row: the coded frame does not depend on the order in
// which threadgroups run.
//
// Dependencies: CS_GenerateRowOffsets after CS_EncodeAlphaBlocks, CS_GenerateChromaOffsets and
// CS_CountBitsPerRow; CS_WriteAlphaData, CS_WriteRowData and CS_WriteChromaData after
// CS_GenerateRowOffsets. The output buffer must be zero before the first pass.

#include "codec/coded_frame/coded_frame_layout.h"
#include "platform/metal/shading.h"

namespace tessaro::kernels {

namespace bindings {

constexpr unsigned kEncodeCB = 0;  // buffer index of the record in every kernel

// U and V planes (picture_planes.h): when a buffer that holds them is bound at this index, the luma
// pass fills them, its groups together covering the planes, and the chroma hierarchy passes read
// them; otherwise the chroma passes convert the input texture's pixels themselves.
constexpr unsigned kPicturePlanesBuffer = 12;

// Luma block per invocation; grid ceil(NumBlocksX/8) x ceil(NumBlocksY/8) groups of 8 x 8.
namespace encodeLumaBlocks {
using bindings::kEncodeCB;
constexpr unsigned kInputTexture = 0;        // RGBA8Unorm or RGBA16Unorm, W x H
constexpr unsigned kControlWordTexture = 3;  // R32Uint, NumBlocksX x NumBlocksY
constexpr unsigned kBitfieldTexture = 4;     // RG32Uint, NumBlocksX x NumBlocksY
using bindings::kPicturePlanesBuffer;
} // namespace encodeLumaBlocks

// Cell of one level per invocation, dispatched for levels 0, 1, 2 with stepSize 1, 2, 4;
// grid ceil(nx/8) x ceil(ny/8) groups of 8 x 8, nx x ny the level's cells.
namespace encodeChromaBlocksHierarchy {
using bindings::kEncodeCB;
constexpr unsigned kStepSize = 11;          // buffer: uint32 set with setBytes
constexpr unsigned kInputTexture = 0;
constexpr unsigned kChromaLevelTexture = 5;  // RGBA32Uint, the level's cells
using bindings::kPicturePlanesBuffer;
} // namespace encodeChromaBlocksHierarchy

// Chroma block per invocation; grid NumChromaBlocksX x NumChromaBlocksY groups of 1 x 1.
namespace encodeAlphaBlocks {
using bindings::kEncodeCB;
constexpr unsigned kAlphaDataCountBuffer = 8;  // not used
constexpr unsigned kAlphaDataBuffer = 9;       // 32 words per chroma block
constexpr unsigned kOutputBuffer = 10;         // the coded frame
constexpr unsigned kInputTexture = 0;
// Buffer: uint32 set with setBytes. Not 0: every sub-block opaque, the picture's alpha not read (a
// frame whose alpha is not kept). Nothing bound reads as 0.
constexpr unsigned kOpaqueAlpha = 11;
} // namespace encodeAlphaBlocks

// Chroma block per invocation; grid ceil(NumChromaBlocksX/8) x ceil(NumChromaBlocksY/8) of 8 x 8.
namespace generateChromaOffsets {
using bindings::kEncodeCB;
constexpr unsigned kChromaBlockCountBuffer = 7;  // not used
constexpr unsigned kOutputBuffer = 10;
constexpr unsigned kChromaLevel1Texture = 7;
constexpr unsigned kChromaLevel2Texture = 8;
constexpr unsigned kChromaBlockOffsetTexture = 10;  // not used
} // namespace generateChromaOffsets

// Block row per invocation; grid ceil(NumBlocksY/64) x 1 groups of 64 x 1.
namespace countBitsPerRow {
using bindings::kEncodeCB;
constexpr unsigned kRowBitCountBuffer = 1;  // NumBlocksY words
constexpr unsigned kControlWordTexture = 1;
} // namespace countBitsPerRow

// One invocation; grid 1 x 1 group of 1 x 1.
namespace generateRowOffsets {
using bindings::kEncodeCB;
constexpr unsigned kRowBitCountBuffer = 1;
constexpr unsigned kRowOffsetCountBuffer = 3;   // NumBlocksY pairs (byte offset, padded bits)
constexpr unsigned kChromaBlockCountBuffer = 4;  // written: chroma data words
constexpr unsigned kAlphaDataCountBuffer = 5;    // written: alpha data words
constexpr unsigned kOutputBuffer = 10;
} // namespace generateRowOffsets

// Chroma block index per invocation; grid ceil(N/64) x 1 groups of 64 x 1.
namespace writeAlphaData {
using bindings::kEncodeCB;
constexpr unsigned kChromaBlockCountBuffer = 4;
constexpr unsigned kAlphaDataBuffer = 6;
constexpr unsigned kOutputBuffer = 10;
} // namespace writeAlphaData

// Block row per invocation; grid ceil(NumBlocksY/64) x 1 groups of 64 x 1.
namespace writeRowData {
using bindings::kEncodeCB;
constexpr unsigned kRowOffsetCountBuffer = 2;
constexpr unsigned kChromaBlockCountBuffer = 4;
constexpr unsigned kAlphaDataCountBuffer = 5;
constexpr unsigned kOutputBuffer = 10;
constexpr unsigned kControlWordTexture = 1;
constexpr unsigned kBitfieldTexture = 2;
} // namespace writeRowData

// Chroma block per invocation; grid ceil(NumChromaBlocksX/8) x ceil(NumChromaBlocksY/8) of 8 x 8.
namespace writeChromaData {
using bindings::kEncodeCB;
constexpr unsigned kOutputBuffer = 10;
constexpr unsigned kChromaLevel0Texture = 6;
constexpr unsigned kChromaLevel1Texture = 7;
constexpr unsigned kChromaLevel2Texture = 8;
constexpr unsigned kChromaBlockOffsetTexture = 9;  // not used
} // namespace writeChromaData

// Decoding. Both passes take the DecodeCB record by value at buffer index 1 and read the coded
// frame from buffer index 0; words past the frame's own length (header word 9) read as 0.

// Block row per threadgroup, the row's blocks spread over the group's 64 threads; grid NumBlocksY
// x 1 groups of 64 x 1 (dispatch::readBitfieldRowData).
namespace readBitfieldRowData {
constexpr unsigned kInputByteStream = 0;  // buffer: the coded frame
constexpr unsigned kDecodeParams = 1;     // DecodeCB set with setBytes
constexpr unsigned kBitfieldTexture = 0;  // RG32Uint, NumBlocksX x NumBlocksY, written
} // namespace readBitfieldRowData

// Both second-pass kernels, CS_DecodeLumaChromaBlocks (frames without alpha) and
// CS_DecodeLumaChromaAlphaBlocks: 2 x 2 pixels per invocation; grid NumChromaBlocksX x
// NumChromaBlocksY groups of 8 x 8 (dispatch::decodeLumaChromaBlocks), after the first pass.
namespace decodeLumaChromaBlocks {
constexpr unsigned kInputByteStream = 0;
constexpr unsigned kDecodeParams = 1;
constexpr unsigned kBitfieldTexture = 0;  // RG32Uint, read
constexpr unsigned kOutputTexture = 1;    // RGBA16Unorm, W x H, written
} // namespace decodeLumaChromaBlocks

} // namespace bindings

// Threadgroups of a dispatch and threads per threadgroup.
struct Dispatch {
    metal::uint3 threadgroups;
    metal::uint3 threadsPerThreadgroup;
};

namespace dispatch {

constexpr Dispatch groupsOf8x8(uint32_t cellsX, uint32_t cellsY)
{
    return {{ceilDiv(cellsX, 8), ceilDiv(cellsY, 8), 1}, {8, 8, 1}};
}
constexpr Dispatch groupsOf64(uint32_t count) { return {{ceilDiv(count, 64), 1, 1}, {64, 1, 1}}; }

inline Dispatch encodeLumaBlocks(const CodedFrameLayout& layout)
{
    return groupsOf8x8(layout.numBlocksX, layout.numBlocksY);
}
inline Dispatch encodeChromaBlocksHierarchy(const CodedFrameLayout& layout, uint32_t level)
{
    const ChromaLevelGrid grid = chromaLevelGrid(layout.width, layout.height, chromaLevelStep(level));
    return groupsOf8x8(grid.cellsX, grid.cellsY);
}
inline Dispatch encodeAlphaBlocks(const CodedFrameLayout& layout)
{
    return {{layout.numChromaBlocksX, layout.numChromaBlocksY, 1}, {1, 1, 1}};
}
inline Dispatch generateChromaOffsets(const CodedFrameLayout& layout)
{
    return groupsOf8x8(layout.numChromaBlocksX, layout.numChromaBlocksY);
}
inline Dispatch countBitsPerRow(const CodedFrameLayout& layout) { return groupsOf64(layout.numBlocksY); }
inline Dispatch generateRowOffsets(const CodedFrameLayout&) { return {{1, 1, 1}, {1, 1, 1}}; }
inline Dispatch writeAlphaData(const CodedFrameLayout& layout) { return groupsOf64(layout.numChromaBlocks); }
inline Dispatch writeRowData(const CodedFrameLayout& layout) { return groupsOf64(layout.numBlocksY); }
inline Dispatch writeChromaData(const CodedFrameLayout& layout) { return generateChromaOffsets(layout); }

inline Dispatch readBitfieldRowData(const CodedFrameLayout& layout) { return {{layout.numBlocksY, 1, 1}, {64, 1, 1}}; }
inline Dispatch decodeLumaChromaBlocks(const CodedFrameLayout& layout)
{
    return {{layout.numChromaBlocksX, layout.numChromaBlocksY, 1}, {8, 8, 1}};
}

} // namespace dispatch

} // namespace tessaro::kernels
