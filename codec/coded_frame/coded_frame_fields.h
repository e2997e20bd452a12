#pragma once

// The bit fields of a coded frame: luma control words and bitfields, chroma records (tree word and
// leaves), alpha control pairs and payloads. Shared by the encode kernels and every reader.

#include <bit>
#include <cstdint>

namespace tessaro {

// Row, column, quadrant, sub-block and pixel numbers are taken modulo their count, so that no
// shift reaches 32 (or 64) bits whatever a caller passes.

// ---------------------------------------------------------------------------------------------
// Luma control word: min in bits 0-11, max in 12-23, then (bits per pixel - 1) of pixel rows
// 0 to 3 in two bits each from bit 24. min and max stand for min/4095 and max/4095.

constexpr uint32_t kLumaLevels = 4095;
constexpr uint32_t kLumaBlockRows = 4;

constexpr uint32_t lumaControlMin(uint32_t controlWord) { return controlWord & 0xFFFu; }
constexpr uint32_t lumaControlMax(uint32_t controlWord) { return (controlWord >> 12) & 0xFFFu; }

// Bits per pixel (1 to 4) of pixel row 0 (top) to 3.
constexpr uint32_t lumaRowBitsPerPixel(uint32_t controlWord, uint32_t row)
{
    return ((controlWord >> (24 + 2 * (row & 3u))) & 3u) + 1;
}

constexpr uint32_t makeLumaControlWord(uint32_t qmin, uint32_t qmax, const uint32_t (&bitsPerPixel)[kLumaBlockRows])
{
    uint32_t word = (qmin & 0xFFFu) | ((qmax & 0xFFFu) << 12);
    for (uint32_t row = 0; row < kLumaBlockRows; ++row)
        word |= ((bitsPerPixel[row] - 1) & 3u) << (24 + 2 * row);
    return word;
}

// The block's bitfield length: 16 + 4 x (sum of the four row fields), 16 to 64 bits.
constexpr uint32_t GetNumBitsFromControlWord(uint32_t controlWord)
{
    uint32_t fields = 0;
    for (uint32_t row = 0; row < kLumaBlockRows; ++row)
        fields += (controlWord >> (24 + 2 * row)) & 3u;
    return 16 + 4 * fields;
}

// First bit of a pixel row's four indices within the block's bitfield.
constexpr uint32_t lumaRowBitOffset(uint32_t controlWord, uint32_t row)
{
    uint32_t offset = 0;
    for (uint32_t k = 0; k < row && k < kLumaBlockRows; ++k)
        offset += 4 * lumaRowBitsPerPixel(controlWord, k);
    return offset;
}

// A block row's bit count, padded with zero bits to whole 32-bit words.
constexpr uint32_t paddedRowBits(uint32_t bits)
{
    return bits % 32 == 0 ? bits : (bits + 32) & ~31u;
}

// ---------------------------------------------------------------------------------------------
// Chroma: a leaf is two words, the endpoints (Au, Av, Bu, Bv in bytes 0 to 3, each standing for
// value/255) and the indices (sample row r in byte r, column c at bits 2c of that byte).

constexpr uint32_t kChromaLeafWords = 2;
constexpr uint32_t kChromaLevelsMax = 255;

struct ChromaEndpoints {
    uint32_t au = 0;
    uint32_t av = 0;
    uint32_t bu = 0;
    uint32_t bv = 0;

    bool operator==(const ChromaEndpoints&) const = default;
};

constexpr uint32_t makeChromaEndpointWord(const ChromaEndpoints& e)
{
    return (e.au & 0xFFu) | (e.av & 0xFFu) << 8 | (e.bu & 0xFFu) << 16 | (e.bv & 0xFFu) << 24;
}

constexpr ChromaEndpoints chromaEndpoints(uint32_t endpointWord)
{
    return {endpointWord & 0xFFu, (endpointWord >> 8) & 0xFFu, (endpointWord >> 16) & 0xFFu, endpointWord >> 24};
}

constexpr uint32_t chromaSampleIndex(uint32_t indexWord, uint32_t row, uint32_t column)
{
    return (indexWord >> (8 * (row & 3u) + 2 * (column & 3u))) & 3u;
}

// Tree word of a chroma record: 0 for one leaf; otherwise bit q says quadrant q is one leaf and
// bit 16 + 4q + s says sub-block s of quadrant q is its own leaf. Readers look only at bits 0-3.
constexpr uint32_t kChromaQuadrants = 4;
constexpr uint32_t kFullySplitChromaTree = 0xFFFF0000u;

constexpr uint32_t chromaTreeQuadrantLeafBit(uint32_t quadrant) { return 1u << (quadrant & 3u); }
constexpr uint32_t chromaTreeSubBlockLeafBit(uint32_t quadrant, uint32_t subBlock)
{
    return 1u << (16 + 4 * (quadrant & 3u) + (subBlock & 3u));
}

constexpr bool chromaQuadrantIsLeaf(uint32_t treeWord, uint32_t quadrant)
{
    return (treeWord & chromaTreeQuadrantLeafBit(quadrant)) != 0;
}

// Words of a quadrant's data: one leaf, or four.
constexpr uint32_t chromaQuadrantWords(bool quadrantIsLeaf)
{
    return quadrantIsLeaf ? kChromaLeafWords : kChromaQuadrants * kChromaLeafWords;
}

// Word of quadrant q's data, counted from the record's tree word (split records only).
constexpr uint32_t chromaQuadrantDataWord(uint32_t treeWord, uint32_t quadrant)
{
    uint32_t word = 1;
    for (uint32_t q = 0; q < quadrant && q < kChromaQuadrants; ++q)
        word += chromaQuadrantWords(chromaQuadrantIsLeaf(treeWord, q));
    return word;
}

constexpr uint32_t chromaRecordWords(uint32_t treeWord)
{
    return treeWord == 0 ? 1 + kChromaLeafWords : chromaQuadrantDataWord(treeWord, kChromaQuadrants);
}

// Position of a cell in a chroma level's grid.
struct CellPosition {
    uint32_t x = 0;
    uint32_t y = 0;
};

// Quadrant q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of chroma block (x, y) as
// a cell of the 8x8 level, and its sub-block s (same order) as a cell of the 4x4 level.
constexpr CellPosition chromaQuadrantCell(uint32_t blockX, uint32_t blockY, uint32_t quadrant)
{
    return {2 * blockX + (quadrant & 1u), 2 * blockY + (quadrant >> 1)};
}

constexpr CellPosition chromaSubBlockCell(uint32_t blockX, uint32_t blockY, uint32_t quadrant, uint32_t subBlock)
{
    return {4 * blockX + 2 * (quadrant & 1u) + (subBlock & 1u), 4 * blockY + 2 * (quadrant >> 1) + (subBlock >> 1)};
}

// ---------------------------------------------------------------------------------------------
// Alpha: a chroma block's mode word holds the 2-bit mode of each of its sixteen 4x4 sub-blocks
// (k = 4 x row + column) at bits 2k; its start word locates its payloads, one 64-bit payload per
// coded sub-block in increasing k.

enum AlphaMode : uint32_t {
    kAlphaTransparent = 0,
    kAlphaOpaque = 1,
    kAlphaCoded = 2,
};

constexpr uint32_t kAlphaSubBlocks = 16;
constexpr uint32_t kAlphaPayloadWords = 2;
constexpr uint32_t kAlphaLevels = 255;
constexpr uint32_t kAlphaIndexLevels = 7;
// The high bit of every sub-block's mode: set exactly for the coded ones.
constexpr uint32_t kAlphaCodedModeBits = 0xAAAAAAAAu;
// The mode word of a block whose sixteen sub-blocks are all opaque.
constexpr uint32_t kAlphaAllOpaque = 0x55555555u;

constexpr uint32_t countbits(uint32_t value) { return uint32_t(std::popcount(value)); }

constexpr uint32_t alphaSubBlockMode(uint32_t modeWord, uint32_t subBlock)
{
    return (modeWord >> (2 * (subBlock & 15u))) & 3u;
}

// Words of payload of a whole chroma block.
constexpr uint32_t alphaPayloadWordsOfBlock(uint32_t modeWord)
{
    return kAlphaPayloadWords * countbits(modeWord & kAlphaCodedModeBits);
}

// Word of sub-block k's payload, counted from the block's start.
constexpr uint32_t alphaPayloadWordOfSubBlock(uint32_t modeWord, uint32_t subBlock)
{
    const uint32_t below = subBlock >= kAlphaSubBlocks ? ~0u : (1u << (2 * subBlock)) - 1;
    return kAlphaPayloadWords * countbits(modeWord & kAlphaCodedModeBits & below);
}

// Payload: min in bits 0-7, max in 8-15 (value/255), 3-bit index of pixel j = 4 x row + column
// at bits 16 + 3j.
constexpr uint32_t alphaPayloadMin(uint64_t payload) { return uint32_t(payload & 0xFFu); }
constexpr uint32_t alphaPayloadMax(uint64_t payload) { return uint32_t((payload >> 8) & 0xFFu); }
constexpr uint32_t alphaPayloadIndex(uint64_t payload, uint32_t pixel)
{
    return uint32_t((payload >> (16 + 3 * (pixel & 15u))) & 7u);
}

constexpr uint64_t makeAlphaPayload(uint32_t qmin, uint32_t qmax, const uint32_t (&indices)[kAlphaSubBlocks])
{
    uint64_t payload = uint64_t(qmin & 0xFFu) | uint64_t(qmax & 0xFFu) << 8;
    for (uint32_t j = 0; j < kAlphaSubBlocks; ++j)
        payload |= uint64_t(indices[j] & 7u) << (16 + 3 * j);
    return payload;
}

constexpr uint64_t joinWords(uint32_t low, uint32_t high) { return uint64_t(low) | uint64_t(high) << 32; }
constexpr uint32_t lowWord(uint64_t value) { return uint32_t(value); }
constexpr uint32_t highWord(uint64_t value) { return uint32_t(value >> 32); }

} // namespace tessaro
