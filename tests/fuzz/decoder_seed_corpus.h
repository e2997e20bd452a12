#pragma once

// Inputs for the decoder fuzz target: a byte that picks the decoder's frame size, then one packed
// frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_test {

// The decoders the target decodes with: 16-bit Premiere Pro frames of these sizes, small so that
// an input costs little, with sides that leave the block grids whole, cut and a single pixel.
struct DecoderFuzzSize {
    uint32_t width, height;
};
constexpr DecoderFuzzSize kDecoderFuzzSizes[] = {{48, 32}, {17, 9}, {1, 1}};
constexpr size_t kDecoderFuzzSizeCount = std::size(kDecoderFuzzSizes);
constexpr unsigned kDecoderFuzzFormat = 0x10202;

struct DecoderSeed {
    uint8_t size;                 // index into kDecoderFuzzSizes
    std::vector<uint8_t> coded;   // the coded frame
    std::vector<uint8_t> sample;  // the packed frame
    std::vector<std::array<double, 4>> pixels;  // the picture coded: R, G, B, A in unit range, top row first

    // What the target reads: the size byte, then the sample.
    std::vector<uint8_t> input() const { return withSize(sample); }
    std::vector<uint8_t> withSize(const std::vector<uint8_t>& packed) const
    {
        std::vector<uint8_t> bytes{size};
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        return bytes;
    }
};

// Pictures of every size, with and without alpha, at the lowest and highest quality, each packed
// with LZ4, LZF and stored.
std::vector<DecoderSeed> decoderSeedCorpus();

} // namespace fuzz_test
