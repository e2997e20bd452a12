#pragma once

// Test helper: runs the two decode passes over plain arrays, through the kernel library with the
// record, bindings and grids that the processor uses, and keeps the bitfield texture.

#include "codec/coded_frame/coded_frame_layout.h"
#include "tests/codec/encode_chain.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace codec_test {

struct DecodeSettings {
    GroupOrder order = GroupOrder::Forward;
    uint32_t outputArrangement = 0;
    // Words placed in the input buffer behind the frame, as an older, longer frame leaves them.
    std::span<const uint32_t> trailingWords;
    // A picture of more pixels is refused, as a decoder job refuses one beyond its frame size.
    uint64_t maxPixels = std::numeric_limits<uint64_t>::max();
    // The second pass in groups of 4 x 4 invocations over the same grid: the kernel then runs its
    // invocations one by one instead of a whole chroma block per group.
    bool invocationByInvocation = false;
};

struct DecodedFrame {
    tessaro::CodedFrameLayout layout;
    Texture bitfields;  // RG32Uint, NumBlocksX x NumBlocksY, as the first pass left it
    Texture output;     // RGBA16Unorm, W x H

    // R, G, B, A of pixel (x, y) as stored.
    std::array<uint16_t, 4> pixel(uint32_t x, uint32_t y) const;
};

// Decodes a buffer holding exactly `words` (and the trailing words), so that a read past it is an
// overrun the address sanitizer sees. The picture size comes from words 0 and 1 and the alpha flag
// from words 4 and 5 (0 where the buffer is shorter); nothing when they give no layout or too many
// pixels. Every texture is allocated to its exact size.
std::optional<DecodedFrame> decodeFrame(std::span<const uint32_t> words, const DecodeSettings& settings = {});

} // namespace codec_test
