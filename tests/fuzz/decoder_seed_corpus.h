#pragma once

// Samples for the decoder fuzz target: valid packed frames for its decoder's frame size.

#include <cstdint>
#include <vector>

namespace fuzz_test {

// The decoder the target decodes with: 16-bit Premiere Pro frames of this size.
constexpr uint32_t kDecoderFuzzWidth = 48;
constexpr uint32_t kDecoderFuzzHeight = 32;
constexpr unsigned kDecoderFuzzFormat = 0x10202;

struct DecoderSeed {
    std::vector<uint8_t> coded;   // the coded frame
    std::vector<uint8_t> sample;  // the packed frame
};

// Pictures of the frame's size and smaller, with and without alpha, at the lowest and highest
// quality, each packed with LZ4, LZF and stored.
std::vector<DecoderSeed> decoderSeedCorpus();

} // namespace fuzz_test
