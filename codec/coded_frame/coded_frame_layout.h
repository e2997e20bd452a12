#pragma once

// Where everything lies in a coded frame: the block grids of a picture, the word offsets of the
// areas, the header words and the size bounds. One coded frame is a sequence of little-endian
// 32-bit words; offsets count words from its first word unless a unit of bytes is named.
//
// Areas, in order and without gaps:
//   header (10 words) | luma row table (NumBlocksY) | chroma offset table (N)
//   | luma control words (16 N) | alpha control words (2 N, only with alpha)
//   | chroma data (header word 7) | alpha data (header word 8) | luma bit data (header word 6 bytes)

#include <bit>
#include <cstdint>
#include <optional>

namespace tessaro {

static_assert(std::endian::native == std::endian::little,
              "coded frames are little-endian words read and written in place");

// Header words.
enum CodedFrameHeaderWord : uint32_t {
    kHeaderWidth = 0,                   // W, pixels
    kHeaderHeight = 1,                  // H, pixels
    kHeaderChromaOffsetDataOffset = 2,  // words
    kHeaderLumaControlDataOffset = 3,   // words
    kHeaderAlphaControlWordOffset = 4,  // words
    kHeaderChromaDataOffset = 5,        // words; differs from word 4 exactly when the frame has alpha
    kHeaderLumaBitDataBytes = 6,        // bytes, a multiple of 4
    kHeaderChromaDataWords = 7,         // words
    kHeaderAlphaDataWords = 8,          // words; 0 without alpha
    kHeaderCodedBytes = 9,              // bytes: 4 x (word 5 + word 7 + word 8) + word 6
};

constexpr uint32_t kHeaderWords = 10;
constexpr uint32_t kLumaRowDataOffset = kHeaderWords;

// Luma blocks are 4x4 pixels, chroma blocks 16x16.
constexpr uint32_t kLumaBlockSide = 4;
constexpr uint32_t kChromaBlockSide = 16;
// Luma control words reserved per chroma block (the area is 16 N words long).
constexpr uint32_t kLumaControlWordsPerChromaBlock = 16;
constexpr uint32_t kAlphaControlWordsPerChromaBlock = 2;
// Chroma record words: one leaf, and a fully split block (tree word + 16 leaves of 2 words).
constexpr uint32_t kMinChromaRecordWords = 3;
constexpr uint32_t kMaxChromaRecordWords = 33;
// Alpha payload words of a chroma block whose sixteen sub-blocks are all coded.
constexpr uint32_t kMaxAlphaPayloadWordsPerBlock = 32;
// Luma bitfield bits of a block: 16 (1 bit per pixel) to 64 (4 bits per pixel).
constexpr uint32_t kMinLumaBlockBits = 16;
constexpr uint32_t kMaxLumaBlockBits = 64;

constexpr uint32_t ceilDiv(uint32_t value, uint32_t divisor)
{
    return value / divisor + (value % divisor != 0 ? 1u : 0u);
}

// Cells of one chroma hierarchy level: squares of 4 x step pixels (step 1, 2 or 4).
struct ChromaLevelGrid {
    uint32_t cellsX = 0;
    uint32_t cellsY = 0;

    constexpr bool contains(uint32_t x, uint32_t y) const { return x < cellsX && y < cellsY; }
};

constexpr ChromaLevelGrid chromaLevelGrid(uint32_t width, uint32_t height, uint32_t step)
{
    return {ceilDiv(width, 4 * step), ceilDiv(height, 4 * step)};
}

constexpr uint32_t kChromaLevels = 3;
constexpr uint32_t chromaLevelStep(uint32_t level) { return 1u << level; }

// The grids and word offsets of one picture size and alpha flag.
struct CodedFrameLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;

    uint32_t numBlocksX = 0;        // luma blocks
    uint32_t numBlocksY = 0;
    uint32_t numChromaBlocksX = 0;  // chroma blocks
    uint32_t numChromaBlocksY = 0;
    uint32_t numChromaBlocks = 0;   // N

    uint32_t chromaOffsetDataOffset = 0;
    uint32_t lumaControlDataOffset = 0;
    uint32_t alphaControlWordOffset = 0;
    uint32_t chromaDataOffset = 0;

    uint32_t numLumaBlocks() const { return numBlocksX * numBlocksY; }
    uint32_t chromaBlockIndex(uint32_t chromaX, uint32_t chromaY) const { return chromaY * numChromaBlocksX + chromaX; }

    // Bounds of the coded frame's length in bytes, for this layout's alpha flag.
    uint32_t minCodedBytes() const;
    uint32_t maxCodedBytes() const;

    bool operator==(const CodedFrameLayout&) const = default;
};

// The layout of a W x H picture; nothing for an empty picture or one whose largest coded frame
// (with alpha) would not fit the header's 32-bit byte count.
std::optional<CodedFrameLayout> codedFrameLayout(uint32_t width, uint32_t height, bool hasAlpha);

// Room that every buffer holding a coded frame of this size needs: the upper bound with alpha.
// Nothing when the picture has no layout.
std::optional<uint32_t> codedFrameCapacity(uint32_t width, uint32_t height);

} // namespace tessaro
