// Both decode passes over small coded frames laid out by hand: where the first pass finds each
// block's bits, which chroma leaf and alpha payload each pixel reads, and what reaches the output.

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_reader.h"
#include "codec/kernels/decode_pixels.h"
#include "codec/kernels/kernel_library.h"
#include "tests/codec/coded_frame_builder.h"
#include "tests/codec/decode_chain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::buildCodedFrame;
using codec_test::chromaEndpointWord;
using codec_test::DecodedFrame;
using codec_test::decodeFrame;
using codec_test::DecodeSettings;
using codec_test::FrameSpec;
using codec_test::uniformFrameSpec;

constexpr uint32_t kLumaMid = 2048;

uint32_t nextFrameRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A channel value as the output texture stores it after the 8-bit rounding.
uint16_t stored(float value)
{
    codec_test::Texture texel(1, 1, metal::PixelFormat::RGBA16Unorm);
    texel.view.write(metal::float4{decode::roundTo8Bits(value), 0, 0, 0}, metal::uint2{0, 0});
    uint16_t result;
    std::memcpy(&result, texel.texels.data(), 2);
    return result;
}

std::array<uint16_t, 4> storedPixel(float luma, Chroma chroma, float alpha)
{
    const decode::RGB rgb = decode::YUVToRGB(luma, chroma.u, chroma.v);
    return {stored(rgb.r), stored(rgb.g), stored(rgb.b), stored(alpha)};
}

// The chroma of a flat leaf with these endpoint bytes.
Chroma leafChroma(uint32_t endpointWord)
{
    const ChromaEndpoints e = chromaEndpoints(endpointWord);
    return {float(e.au) * kInv255, float(e.av) * kInv255};
}

DecodedFrame decode(const std::vector<uint32_t>& words, const DecodeSettings& settings = {})
{
    auto frame = decodeFrame(words, settings);
    if (!frame)
        throw std::runtime_error("frame refused");
    return std::move(*frame);
}

TEST(DecodeKernelLibrary, ListsTheDecodeKernelsByName)
{
    std::set<std::string> names;
    for (const auto& kernel : tessaroKernelLibrary())
        names.insert(kernel.name);
    for (const char* name : {"CS_ReadBitfieldRowData", "CS_DecodeLumaChromaBlocks", "CS_DecodeLumaChromaAlphaBlocks"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST(ReadBitfieldRowData, EveryBlockStartsAfterTheBitsOfTheBlocksBeforeIt)
{
    // 70 blocks per row, so the running sum carries over into a second chunk of 64: row 0 all
    // 16-bit blocks, row 1 random widths.
    const uint32_t blocksX = 70;
    FrameSpec spec = uniformFrameSpec(4 * blocksX, 8, false, kLumaMid, 128, 128);
    uint32_t state = 3;
    for (uint32_t x = 0; x < blocksX; ++x) {
        spec.luma[x].bitfield = nextFrameRandom(state) & 0xFFFFu;
        const uint32_t bits[4] = {nextFrameRandom(state) % 4 + 1, nextFrameRandom(state) % 4 + 1, nextFrameRandom(state) % 4 + 1,
                                  nextFrameRandom(state) % 4 + 1};
        spec.luma[blocksX + x] = {makeLumaControlWord(0, 4095, bits),
                                  uint64_t(nextFrameRandom(state)) << 40 ^ uint64_t(nextFrameRandom(state)) << 20 ^ nextFrameRandom(state)};
    }
    const DecodedFrame frame = decode(buildCodedFrame(spec));

    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < blocksX; ++x) {
            const codec_test::LumaBlockSpec& block = spec.luma[y * blocksX + x];
            const uint32_t count = GetNumBitsFromControlWord(block.controlWord);
            const uint64_t mask = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
            const metal::uint4 texel = frame.bitfields.texel(x, y);
            ASSERT_EQ(joinWords(texel.x, texel.y) & mask, block.bitfield & mask) << "block " << x << "," << y;
        }
    // In the 16-bit row, block x's 64 bits are blocks x to x + 3; block 64 starts at bit 1024.
    for (uint32_t x = 0; x + 3 < blocksX; ++x) {
        uint64_t expected = 0;
        for (uint32_t i = 0; i < 4; ++i)
            expected |= spec.luma[x + i].bitfield << (16 * i);
        const metal::uint4 texel = frame.bitfields.texel(x, 0);
        ASSERT_EQ(joinWords(texel.x, texel.y), expected) << "block " << x;
    }
}

TEST(ReadBitfieldRowData, BitsPastTheFrameReadAsZeroWhateverFollowsInTheBuffer)
{
    // Two 16-bit blocks fill the frame's one word of luma bits: the second block's 64 bits reach
    // two words past the frame.
    FrameSpec spec = uniformFrameSpec(8, 4, false, kLumaMid, 128, 128);
    spec.luma[0].bitfield = 0xAAAA;
    spec.luma[1].bitfield = 0x5555;
    const std::vector<uint32_t> words = buildCodedFrame(spec);
    const std::vector<uint32_t> older(8, 0xFFFFFFFFu);
    DecodeSettings settings;
    settings.trailingWords = older;
    const DecodedFrame frame = decode(words, settings);
    const metal::uint4 first = frame.bitfields.texel(0, 0);
    const metal::uint4 second = frame.bitfields.texel(1, 0);
    EXPECT_EQ(first.x, 0x5555AAAAu);
    EXPECT_EQ(first.y, 0u);
    EXPECT_EQ(second.x, 0x5555u);
    EXPECT_EQ(second.y, 0u);
}

TEST(DecodeLumaChromaBlocks, LumaOfEveryBitDepthReachesItsPixels)
{
    // Four luma blocks side by side at 1, 2, 3 and 4 bits per pixel, every pixel a different index.
    FrameSpec spec = uniformFrameSpec(16, 4, false, kLumaMid, 128, 128);
    uint32_t state = 11;
    for (uint32_t x = 0; x < 4; ++x) {
        const uint32_t bits[4] = {x + 1, x + 1, x + 1, x + 1};
        spec.luma[x] = {makeLumaControlWord(100 + 50 * x, 3900 - 70 * x, bits),
                        uint64_t(nextFrameRandom(state)) << 40 ^ uint64_t(nextFrameRandom(state)) << 20 ^ nextFrameRandom(state)};
    }
    const DecodedFrame frame = decode(buildCodedFrame(spec));
    const Chroma chroma = leafChroma(spec.chroma[0][1]);
    for (uint32_t x = 0; x < 4; ++x) {
        float luma[4][4];
        const codec_test::LumaBlockSpec& block = spec.luma[x];
        decode::DecodeLumaBlock(block.controlWord, lowWord(block.bitfield), highWord(block.bitfield), luma);
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                ASSERT_EQ(frame.pixel(4 * x + c, r), storedPixel(luma[r][c], chroma, 1.0f))
                    << "block " << x << " pixel " << c << "," << r;
    }
}

TEST(DecodeLumaChromaBlocks, EveryPixelReadsTheLeafItsChromaTreeGivesIt)
{
    // Four chroma blocks: one leaf; fully split; four quadrant leaves; quadrants 0 and 2 as leaves
    // and 1 and 3 split. Every leaf is flat in its own colour.
    const uint32_t trees[4] = {0, kFullySplitChromaTree, 0xF, 0xF0F00005u};
    FrameSpec spec = uniformFrameSpec(32, 32, false, kLumaMid, 0, 0);
    uint32_t leaf = 0;
    for (uint32_t b = 0; b < 4; ++b) {
        std::vector<uint32_t> record{trees[b]};
        for (uint32_t i = 0; i < chromaRecordWords(trees[b]) / 2; ++i, ++leaf) {
            record.push_back(chromaEndpointWord(20 + 6 * leaf, 220 - 4 * leaf, 20 + 6 * leaf, 220 - 4 * leaf));
            record.push_back(0);
        }
        spec.chroma[b] = record;
    }
    const std::vector<uint32_t> words = buildCodedFrame(spec);
    const DecodedFrame frame = decode(words);
    const auto reader = CodedFrameReader::open(words);
    ASSERT_TRUE(reader);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const auto leafRef = reader->locateChromaLeaf(x, y);
            ASSERT_TRUE(leafRef);
            ASSERT_EQ(frame.pixel(x, y),
                      storedPixel(float(kLumaMid) * kInv4095, leafChroma(leafRef->endpointWord), 1.0f))
                << "pixel " << x << "," << y;
        }

    // The places the layout promises, by leaf number (block 0 holds leaf 0): the fully split
    // block's sub-block s of quadrant q is its leaf 4q + s, the four-leaf block's quadrant q its
    // leaf q, the mixed block's quadrant 3 follows one leaf, four leaves and one leaf.
    const auto colourOfLeaf = [&](uint32_t n) {
        return storedPixel(float(kLumaMid) * kInv4095, leafChroma(chromaEndpointWord(20 + 6 * n, 220 - 4 * n, 0, 0)),
                           1.0f);
    };
    EXPECT_EQ(frame.pixel(16 + 12, 4), colourOfLeaf(1 + 4 * 1 + 3));
    EXPECT_EQ(frame.pixel(9, 16 + 9), colourOfLeaf(17 + 3));
    EXPECT_EQ(frame.pixel(16 + 13, 16 + 10), colourOfLeaf(21 + 6 + 1));
}

TEST(DecodeLumaChromaBlocks, TreeBitsAboveTheQuadrantBitsAreNotRead)
{
    FrameSpec spec = uniformFrameSpec(16, 16, false, kLumaMid, 0, 0);
    std::vector<uint32_t> record{0xFFF00001u};
    for (uint32_t leaf = 0; leaf < 13; ++leaf) {
        record.push_back(chromaEndpointWord(30 + 9 * leaf, 90, 30 + 9 * leaf, 90));
        record.push_back(0);
    }
    spec.chroma[0] = record;
    const DecodedFrame canonical = decode(buildCodedFrame(spec));
    spec.chroma[0][0] = 0x0000FFF1u;
    const DecodedFrame stray = decode(buildCodedFrame(spec));
    EXPECT_EQ(canonical.output.texels, stray.output.texels);
}

TEST(DecodeLumaChromaBlocks, ColourAndOrderOfTheChannels)
{
    // A reddish leaf: R and B differ, and OutputArrangement swaps them.
    const std::vector<uint32_t> words = buildCodedFrame(uniformFrameSpec(8, 8, false, 1500, 100, 190));
    const DecodedFrame rgba = decode(words);
    DecodeSettings swapped;
    swapped.outputArrangement = 1;
    const DecodedFrame bgra = decode(words, swapped);
    const auto p = rgba.pixel(3, 5);
    const auto q = bgra.pixel(3, 5);
    EXPECT_EQ(p, storedPixel(1500.0f * kInv4095, leafChroma(chromaEndpointWord(100, 190, 100, 190)), 1.0f));
    EXPECT_NE(p[0], p[2]);
    EXPECT_EQ(q[0], p[2]);
    EXPECT_EQ(q[1], p[1]);
    EXPECT_EQ(q[2], p[0]);
    EXPECT_EQ(q[3], p[3]);
}

TEST(DecodeLumaChromaBlocks, EveryPixelOfThePictureIsStoredWhateverItsSize)
{
    // Frames without alpha: every pixel opaque, although the word where an alpha mode word would
    // lie (the first tree word, 0) reads as all transparent.
    struct Size {
        uint32_t width, height;
    };
    for (const Size size : {Size{1, 1}, Size{5, 3}, Size{17, 17}, Size{33, 20}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const DecodedFrame frame = decode(buildCodedFrame(uniformFrameSpec(size.width, size.height, false, 4095, 60, 70)));
        const auto expected = storedPixel(4095.0f * kInv4095, leafChroma(chromaEndpointWord(60, 70, 60, 70)), 1.0f);
        for (uint32_t y = 0; y < size.height; ++y)
            for (uint32_t x = 0; x < size.width; ++x)
                ASSERT_EQ(frame.pixel(x, y), expected) << x << "," << y;
    }
}

TEST(DecodeLumaChromaAlphaBlocks, AlphaModesAndPayloadsOfEachSubBlock)
{
    // Two chroma blocks. In each, sub-blocks 0 and 5 coded, 1 transparent, 9 of the unused mode 3,
    // the others opaque; the second block's payloads start at word 4 of the alpha data.
    FrameSpec spec = uniformFrameSpec(32, 16, true, kLumaMid, 128, 128);
    uint32_t ramp[kAlphaSubBlocks], steps[kAlphaSubBlocks];
    for (uint32_t j = 0; j < kAlphaSubBlocks; ++j) {
        ramp[j] = j % 8;
        steps[j] = 7 - j % 8;
    }
    const uint32_t modes = 0x55555555u & ~(3u << 0) & ~(3u << 2) & ~(3u << 10);
    const uint32_t modeWord = modes | kAlphaCoded << 0 | kAlphaTransparent << 2 | kAlphaCoded << 10 | 3u << 18;
    spec.alpha[0] = {modeWord, {makeAlphaPayload(0, 255, ramp), makeAlphaPayload(40, 200, steps)}};
    spec.alpha[1] = {modeWord, {makeAlphaPayload(10, 90, steps), makeAlphaPayload(255, 0, ramp)}};
    const DecodedFrame frame = decode(buildCodedFrame(spec));

    const Chroma chroma = leafChroma(chromaEndpointWord(128, 128, 128, 128));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const auto& block = spec.alpha[x / 16];
            const uint32_t subBlock = 4 * (y / 4) + (x % 16) / 4;
            const uint32_t j = 4 * (y % 4) + x % 4;
            float alpha = 1.0f;
            if (subBlock == 0)
                alpha = decode::decodeAlphaPixel(block.payloads[0], j);
            else if (subBlock == 5)
                alpha = decode::decodeAlphaPixel(block.payloads[1], j);
            else if (subBlock == 1)
                alpha = 0.0f;
            ASSERT_EQ(frame.pixel(x, y), storedPixel(float(kLumaMid) * kInv4095, chroma, alpha)) << x << "," << y;
        }
    EXPECT_EQ(frame.pixel(16 + 3, 3)[3], 257u * 10);  // the second block's first payload: min 10, index 0
}

} // namespace
