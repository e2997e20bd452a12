#pragma once

// Walks a coded frame to the coded data of one pixel: its luma bits, its chroma leaf and its alpha
// sub-block. Every word is read through a bounds check, so a damaged frame whose tables point
// outside it gives "nothing" instead of a read past its end.

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessaro {

// The luma bits of one pixel.
struct LumaPixelRef {
    uint32_t controlWord = 0;   // of the pixel's luma block
    uint64_t blockBit = 0;      // first bit of the block's bitfield, counted from the luma bit data
    uint32_t bitsPerPixel = 0;  // of the pixel's row
    uint64_t pixelBit = 0;      // first bit of the pixel's index, counted from the luma bit data
    uint32_t index = 0;
};

// The chroma leaf that covers one pixel.
struct ChromaLeafRef {
    uint32_t recordWord = 0;  // the chroma record's tree word, counted from the frame's first word
    uint32_t treeWord = 0;
    uint32_t leafWord = 0;    // the leaf's first word, counted from the frame's first word
    uint32_t side = 0;        // 16, 8 or 4 pixels
    uint32_t originX = 0;     // the leaf's top-left pixel
    uint32_t originY = 0;
    uint32_t endpointWord = 0;
    uint32_t indexWord = 0;
};

// The alpha sub-block of one pixel.
struct AlphaPixelRef {
    uint32_t modeWord = 0;
    uint32_t startWord = 0;    // the block's start, counted from the alpha data
    uint32_t subBlock = 0;     // k = 4 x row + column within the chroma block
    uint32_t mode = 0;         // AlphaMode
    uint32_t pixel = 0;        // j = 4 x row + column within the sub-block
    uint32_t payloadWord = 0;  // coded sub-blocks: the payload's first word, counted from the frame's first word
    uint64_t payload = 0;      // coded sub-blocks only
    uint32_t index = 0;        // coded sub-blocks only
};

class CodedFrameReader {
public:
    // Nothing when the words do not hold a header whose picture size has a layout. The alpha flag
    // is taken from word 5 differing from word 4.
    static std::optional<CodedFrameReader> open(std::span<const uint32_t> words);

    const CodedFrameLayout& layout() const { return layout_; }
    uint32_t headerWord(CodedFrameHeaderWord word) const { return words_[word]; }

    // Words 2 to 5 hold the layout's offsets, word 6 is whole words and word 9 the sum of the areas.
    bool headerConsistent() const;

    // First words of the alpha data and of the luma bit data (64-bit: a damaged header may put them
    // anywhere).
    uint64_t alphaDataWord() const;
    uint64_t lumaBitDataWord() const;

    // Nothing for a pixel outside the picture or when a word needed lies outside the frame;
    // locateAlpha also gives nothing for a frame without alpha.
    std::optional<LumaPixelRef> locateLuma(uint32_t x, uint32_t y) const;
    std::optional<ChromaLeafRef> locateChromaLeaf(uint32_t x, uint32_t y) const;
    std::optional<AlphaPixelRef> locateAlpha(uint32_t x, uint32_t y) const;

    // count (at most 32) bits of the luma bit data from bit, lowest first.
    std::optional<uint32_t> lumaBits(uint64_t bit, uint32_t count) const;

private:
    CodedFrameReader(std::span<const uint32_t> words, const CodedFrameLayout& layout)
        : words_(words), layout_(layout)
    {
    }

    std::optional<uint32_t> word(uint64_t index) const;
    bool contains(uint32_t x, uint32_t y) const { return x < layout_.width && y < layout_.height; }

    std::span<const uint32_t> words_;
    CodedFrameLayout layout_;
};

} // namespace tessaro
