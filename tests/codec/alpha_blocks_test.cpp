#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/alpha_blocks.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::Texture;

// Sixteen 8-bit alpha values as the input texture delivers them (value / 255).
struct SubBlockCase {
    const char* name;
    uint8_t alpha[16];
    uint32_t mode;
    uint32_t qmin, qmax;
    uint32_t indices[16];
};

const SubBlockCase kSubBlocks[] = {
    {"zeros and ones", {0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}, kAlphaTransparent, 0, 0, {}},
    {"254s and 255s", {255, 254, 255, 255, 254, 254, 255, 255, 255, 255, 255, 255, 254, 255, 255, 255},
     kAlphaOpaque, 0, 0, {}},
    {"a lone 2", {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kAlphaCoded, 0, 2,
     {0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 128 / 255 x 7 + 0.5 = 4.01.
    {"0, 128 and 255", {0, 128, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kAlphaCoded, 0, 255,
     {0, 4, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"1 and 254", {1, 254, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 254}, kAlphaCoded, 1, 254,
     {0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
    // One value throughout: nothing to divide by, every index 0.
    {"flat 100", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, kAlphaCoded, 100,
     100, {}},
};

TEST(AlphaBlocks, CodesSubBlocks)
{
    for (const SubBlockCase& c : kSubBlocks) {
        SCOPED_TRACE(c.name);
        float alpha[16];
        for (uint32_t j = 0; j < 16; ++j)
            alpha[j] = c.alpha[j] / 255.0f;
        const AlphaSubBlockCode code = EncodeAlphaBlock(alpha);
        EXPECT_EQ(code.mode, c.mode);
        EXPECT_EQ(code.payload, c.mode == kAlphaCoded ? makeAlphaPayload(c.qmin, c.qmax, c.indices) : 0u);
    }
}

TEST(AlphaBlocks, RampBlockCodesEverySubBlock)
{
    // One 16 x 16 block whose alpha runs 0 to 255 row by row.
    const auto picture = codec_test::makePicture(16, 16, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {0, 0, 0, uint8_t(16 * y + x)};
    });
    Texture input;
    codec_test::uploadPicture(picture, input);
    const auto layout = *codedFrameLayout(16, 16, true);
    EncodeCB cb = makeEncodeCB(layout);
    cb.NumChromaBlocksX = 1;
    cb.NumChromaBlocksY = 1;
    std::vector<uint32_t> staging(32, 0);
    std::vector<uint32_t> output(layout.maxCodedBytes() / 4, 0);
    CS_EncodeAlphaBlocks(cb, input.view, DeviceWords{std::span(staging)}, DeviceWords{std::span(output)}, {0, 0});
    CS_EncodeAlphaBlocks(cb, input.view, DeviceWords{std::span(staging)}, DeviceWords{std::span(output)}, {1, 0});

    EXPECT_EQ(output[layout.alphaControlWordOffset], 0xAAAAAAAAu);
    EXPECT_EQ(output[layout.alphaControlWordOffset + 1], 0u);  // the start comes from the offsets pass
    // Sub-block 0 holds 0-3, 16-19, 32-35, 48-51: t x 7 + 0.5 with t = value / 51.
    const uint32_t first[16] = {0, 0, 0, 0, 2, 2, 2, 3, 4, 5, 5, 5, 7, 7, 7, 7};
    EXPECT_EQ(joinWords(staging[0], staging[1]), makeAlphaPayload(0, 51, first));
    // Sub-block 15 holds 204-207 ... 252-255.
    const uint64_t last = joinWords(staging[30], staging[31]);
    EXPECT_EQ(alphaPayloadMin(last), 204u);
    EXPECT_EQ(alphaPayloadMax(last), 255u);
    EXPECT_EQ(alphaPayloadIndex(last, 0), 0u);
    EXPECT_EQ(alphaPayloadIndex(last, 15), 7u);
}

TEST(AlphaBlocks, PayloadsAreCopiedBehindTheChromaData)
{
    // 32 x 16: two chroma blocks. Block 0 has no payload, block 1 codes sub-blocks 0 and 5.
    const auto layout = *codedFrameLayout(32, 16, true);
    EncodeCB cb = makeEncodeCB(layout);
    cb.NumChromaBlocksX = 2;
    cb.NumChromaBlocksY = 1;
    const uint32_t modes1 = 2u | 2u << 10 | (0x55555555u & ~(3u | 3u << 10));
    uint32_t chromaWords = 5;
    std::vector<uint32_t> staging(64, 0xDEADDEADu);
    staging[32] = 0x11;
    staging[33] = 0x22;
    staging[34] = 0x33;
    staging[35] = 0x44;
    std::vector<uint32_t> output(layout.chromaDataOffset + chromaWords + 4, 0);
    output[layout.alphaControlWordOffset] = 0x55555555u;
    output[layout.alphaControlWordOffset + 1] = 0;
    output[layout.alphaControlWordOffset + 2] = modes1;
    output[layout.alphaControlWordOffset + 3] = 0;
    const std::vector<uint32_t> before = output;

    for (uint32_t b = 0; b < 64; ++b)
        CS_WriteAlphaData(cb, DeviceWords{std::span(&chromaWords, 1)}, DeviceWords{std::span(staging)},
                          DeviceWords{std::span(output)}, {b, 0});
    const uint32_t alphaData = layout.chromaDataOffset + chromaWords;
    EXPECT_EQ(std::vector<uint32_t>(output.begin() + alphaData, output.end()),
              (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + alphaData, output.begin()));
}

} // namespace
