/*
 * Tests alpha coding at three levels. EncodeAlphaBlock turns sixteen float alphas into a mode and,
 * for coded sub-blocks, a 64-bit payload of min, max and sixteen 3-bit indices.
 * CS_EncodeAlphaBlocks runs it over the sixteen 4 x 4 sub-blocks of a 16 x 16 block. It writes a
 * control word of 2-bit modes and packs coded payloads two words each into 32 staging words per
 * block. CS_WriteAlphaData later copies the staged payloads behind the chroma data, at an offset
 * taken from the chroma word count.
 */
#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/alpha_blocks.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::Texture;

// Sixteen 8-bit alpha values as the input texture delivers them (value / 255).
struct SubBlockCase {
    // Expected results: mode, and for kAlphaCoded the quantised min and max and the sixteen
    // indices that makeAlphaPayload packs; empty index lists are all zero.
    const char* name;
    uint8_t alpha[16];
    uint32_t mode;
    uint32_t qmin, qmax;
    uint32_t indices[16];
};

// Values of 1 still count as transparent and 254 as opaque; a single 2 among zeros is enough to
// force a coded sub-block with index 7 on the 2.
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
        // Only coded sub-blocks carry a payload; transparent and opaque ones must leave it 0.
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
    // A 16 x 16 picture is exactly one chroma block, so one control word pair and one 32-word
    // staging area cover it.
    const auto layout = *codedFrameLayout(16, 16, true);
    EncodeCB cb = makeEncodeCB(layout);
    cb.NumChromaBlocksX = 1;
    cb.NumChromaBlocksY = 1;
    std::vector<uint32_t> staging(32, 0);
    std::vector<uint32_t> output(layout.maxCodedBytes() / 4, 0);
    // The kernel is dispatched at two positions; the checks below cover block 0's words.
    CS_EncodeAlphaBlocks(cb, input.view, DeviceWords{std::span(staging)}, DeviceWords{std::span(output)}, {0, 0});
    CS_EncodeAlphaBlocks(cb, input.view, DeviceWords{std::span(staging)}, DeviceWords{std::span(output)}, {1, 0});

    // 0xAAAAAAAA puts mode 2 in all sixteen 2-bit fields, so every sub-block of the ramp is coded.
    EXPECT_EQ(output[layout.alphaControlWordOffset], 0xAAAAAAAAu);
    EXPECT_EQ(output[layout.alphaControlWordOffset + 1], 0u);  // the start comes from the offsets pass
    // Sub-block 0 holds 0-3, 16-19, 32-35, 48-51: t x 7 + 0.5 with t = value / 51.
    const uint32_t first[16] = {0, 0, 0, 0, 2, 2, 2, 3, 4, 5, 5, 5, 7, 7, 7, 7};
    // Worked value: 19 gives 19 / 51 x 7 + 0.5 = 3.11, index 3, while 18 gives 2.97, index 2;
    // indices truncate after adding 0.5.
    EXPECT_EQ(joinWords(staging[0], staging[1]), makeAlphaPayload(0, 51, first));
    // Sub-block 15 holds 204-207 ... 252-255.
    const uint64_t last = joinWords(staging[30], staging[31]);
    EXPECT_EQ(alphaPayloadMin(last), 204u);
    EXPECT_EQ(alphaPayloadMax(last), 255u);
    EXPECT_EQ(alphaPayloadIndex(last, 0), 0u);
    EXPECT_EQ(alphaPayloadIndex(last, 15), 7u);
}

// The kernel tells transparent and opaque sub-blocks from the smallest and largest stored alpha;
// it must give what EncodeAlphaBlock gives for the sixteen values read, in 8-bit and 16-bit
// pictures, with stored values on both sides of the two limits and blocks cut by the picture's edge.
TEST(AlphaBlocks, KernelCodesEverySubBlockAsItsSixteenReadValues)
{
    // The 16-bit list straddles 257 and 65278, which are 1/255 and 254/255 of 65535; the 8-bit
    // list straddles 1 and 254.
    const uint16_t limits16[] = {0, 1, 256, 257, 258, 514, 65020, 65277, 65278, 65279, 65535};
    const uint8_t limits8[] = {0, 1, 2, 253, 254, 255};
    for (const metal::PixelFormat format : {metal::PixelFormat::RGBA8Unorm, metal::PixelFormat::RGBA16Unorm}) {
        const uint32_t width = 45, height = 37;
        Texture input(width, height, format);
        // Each sub-block draws from two neighbouring limits, so that most sit right at one.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // The 13 is only a label stride; 45 pixels need 12 sub-block columns, so each
                // sub-block still gets its own number.
                const uint32_t subBlock = x / 4 + 13 * (y / 4);
                // About one pixel in five takes the next limit up, so each sub-block mixes two
                // neighbouring limits.
                const uint32_t pick = subBlock + ((x * 7 + y * 3) % 5 == 0 ? 1 : 0);
                if (format == metal::PixelFormat::RGBA8Unorm) {
                    input.texels[(size_t(y) * width + x) * 4 + 3] = limits8[pick % std::size(limits8)];
                } else {
                    const uint16_t value = limits16[pick % std::size(limits16)];
                    // In 16-bit RGBA, alpha is bytes 6 and 7 of the 8-byte texel; in 8-bit, byte
                    // 3.
                    std::memcpy(&input.texels[(size_t(y) * width + x) * 8 + 6], &value, 2);
                }
            }
        const auto layout = *codedFrameLayout(width, height, true);
        EncodeCB cb = makeEncodeCB(layout);
        cb.NumChromaBlocksX = layout.numChromaBlocksX;
        cb.NumChromaBlocksY = layout.numChromaBlocksY;
        // One 32-word staging area per chroma block, enough for sixteen coded payloads.
        std::vector<uint32_t> staging(32 * size_t(layout.numChromaBlocks), 0);
        std::vector<uint32_t> output(layout.maxCodedBytes() / 4, 0);
        for (uint32_t by = 0; by < layout.numChromaBlocksY; ++by)
            for (uint32_t bx = 0; bx < layout.numChromaBlocksX; ++bx)
                CS_EncodeAlphaBlocks(cb, input.view, DeviceWords{std::span(staging)}, DeviceWords{std::span(output)},
                                     {bx, by});

        uint32_t modeCounts[3] = {};
        for (uint32_t b = 0; b < layout.numChromaBlocks; ++b) {
            SCOPED_TRACE(testing::Message() << "bytes per texel " << metal::bytesPerTexel(format) << ", block " << b);
            const uint32_t bx = b % layout.numChromaBlocksX, by = b / layout.numChromaBlocksX;
            uint32_t modes = 0, payloadWords = 0;
            for (uint32_t sub = 0; sub < 16; ++sub) {
                float alpha[16];
                for (uint32_t j = 0; j < 16; ++j)
                    alpha[j] = readClampedPixel(input.view, width, height, 16 * bx + 4 * (sub % 4) + j % 4,
                                                16 * by + 4 * (sub / 4) + j / 4)
                                   .w;
                const AlphaSubBlockCode code = EncodeAlphaBlock(alpha);
                ++modeCounts[code.mode];
                // The expected control word is built the way the kernel packs it: sub-block s in
                // bits 2s and 2s + 1.
                modes |= code.mode << (2 * sub);
                if (code.mode == kAlphaCoded) {
                    // Coded payloads sit back to back from the block's staging start, skipping
                    // sub-blocks that need none.
                    EXPECT_EQ(joinWords(staging[32 * b + payloadWords], staging[32 * b + payloadWords + 1]),
                              code.payload)
                        << "sub-block " << sub;
                    payloadWords += 2;
                }
            }
            // Each block owns two control words; only the first, the modes, is written by this
            // kernel.
            EXPECT_EQ(output[layout.alphaControlWordOffset + 2 * b], modes);
        }
        // Each of the three modes must occur more than eight times, so the test covers all of
        // them.
        for (const uint32_t count : modeCounts)
            EXPECT_GT(count, 8u);
    }
}

TEST(AlphaBlocks, PayloadsAreCopiedBehindTheChromaData)
{
    // 32 x 16: two chroma blocks. Block 0 has no payload, block 1 codes sub-blocks 0 and 5.
    const auto layout = *codedFrameLayout(32, 16, true);
    EncodeCB cb = makeEncodeCB(layout);
    cb.NumChromaBlocksX = 2;
    cb.NumChromaBlocksY = 1;
    // Sub-blocks 0 and 5 get mode 2; the other fourteen keep the 1 from 0x55555555.
    const uint32_t modes1 = 2u | 2u << 10 | (0x55555555u & ~(3u | 3u << 10));
    uint32_t chromaWords = 5;
    // 0xDEADDEAD marks staging words that must never be copied; block 1's area starts at word 32.
    std::vector<uint32_t> staging(64, 0xDEADDEADu);
    staging[32] = 0x11;
    staging[33] = 0x22;
    staging[34] = 0x33;
    staging[35] = 0x44;
    // The buffer ends right after four alpha words, so any extra write would fall outside it.
    std::vector<uint32_t> output(layout.chromaDataOffset + chromaWords + 4, 0);
    output[layout.alphaControlWordOffset] = 0x55555555u;
    output[layout.alphaControlWordOffset + 1] = 0;
    output[layout.alphaControlWordOffset + 2] = modes1;
    output[layout.alphaControlWordOffset + 3] = 0;
    const std::vector<uint32_t> before = output;

    // Every dispatch position from 0 to 63 runs, with the chroma data length passed as a one-word
    // buffer.
    for (uint32_t b = 0; b < 64; ++b)
        CS_WriteAlphaData(cb, DeviceWords{std::span(&chromaWords, 1)}, DeviceWords{std::span(staging)},
                          DeviceWords{std::span(output)}, {b, 0});
    const uint32_t alphaData = layout.chromaDataOffset + chromaWords;
    EXPECT_EQ(std::vector<uint32_t>(output.begin() + alphaData, output.end()),
              (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x44}));
    // Nothing before the alpha data may change: header, control words and chroma words stay as
    // they were.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + alphaData, output.begin()));
}

} // namespace
