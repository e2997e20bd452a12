// The arithmetic cores that code eight luma blocks or eight chroma cells at once, in both their
// builds (the baseline one and, where the machine has it, AVX2), against the scalar coding of each
// block or cell alone; and the one choice of build the kernels use.

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/chroma_hierarchy.h"
#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/lane_functions.h"
#include "codec/kernels/luma_blocks.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;

// The tables this machine runs.
std::vector<const LaneFunctions*> laneBuilds()
{
    std::vector<const LaneFunctions*> builds{&kBaselineLanes};
    if (machineRunsAvx2())
        builds.push_back(&kAvx2Lanes);
    return builds;
}

struct ChoiceCase {
    const char* cpu;  // TESSARO_CPU, null when unset
    bool avx2;
    const LaneFunctions* chosen;
};

TEST(LaneFunctions, TheSwitchForcesThePlainBuildAndTheMachineBoundsTheOther)
{
    const ChoiceCase cases[] = {
        {nullptr, true, &kAvx2Lanes},        {nullptr, false, &kBaselineLanes},
        {"baseline", true, &kBaselineLanes}, {"baseline", false, &kBaselineLanes},
        {"avx2", true, &kAvx2Lanes},         {"avx2", false, &kBaselineLanes},
        {"", true, &kAvx2Lanes},             {"Baseline", true, &kAvx2Lanes},
    };
    for (const ChoiceCase& test : cases)
        EXPECT_EQ(&chooseLaneFunctions(test.cpu, test.avx2), test.chosen)
            << (test.cpu ? test.cpu : "unset") << (test.avx2 ? " with" : " without") << " AVX2";
}

// CTest runs this suite once as the environment leaves it and once with TESSARO_CPU=baseline.
TEST(LaneFunctions, TheKernelsUseTheTableOfThisProcess)
{
    const char* cpu = std::getenv("TESSARO_CPU");
    const LaneFunctions& chosen = laneFunctions();
    EXPECT_EQ(&chosen, &chooseLaneFunctions(cpu, machineRunsAvx2())) << chosen.name;
    EXPECT_EQ(&laneFunctions(), &chosen);
}

// Luma as the picture gives it: Y of 8-bit pixels, here drawn from a few kinds of block.
float lumaOf(uint8_t r, uint8_t g, uint8_t b)
{
    return RGBToYUV({r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}).y;
}

TEST(KernelLanes, LumaBlocksCodeAsEachAlone)
{
    std::mt19937 random(7);
    for (const LaneFunctions* build : laneBuilds())
        for (int round = 0; round < 400; ++round) {
            LumaLaneBlocks blocks;
            // Flat blocks, faint noise, strong noise and anything at all.
            constexpr uint32_t kNoise[] = {1, 3, 40, 256};
            for (uint32_t lane = 0; lane < kLumaBlockLanes; ++lane) {
                const uint32_t noise = kNoise[(round + lane) % 4];
                const uint8_t base = uint8_t(random());
                for (uint32_t r = 0; r < 4; ++r)
                    for (uint32_t c = 0; c < 4; ++c) {
                        const uint8_t n = uint8_t(random() % noise);
                        blocks.luma[r][c][lane] = lumaOf(uint8_t(base + n), uint8_t(base + 2 * n), base);
                    }
            }
            const float threshold = round % 2 ? 0.005f : 0.0002f;
            LumaLaneCodes codes;
            build->encodeLumaLanes(blocks, threshold, codes);
            for (uint32_t lane = 0; lane < kLumaBlockLanes; ++lane) {
                float luma[4][4];
                for (uint32_t r = 0; r < 4; ++r)
                    for (uint32_t c = 0; c < 4; ++c)
                        luma[r][c] = blocks.luma[r][c][lane];
                const LumaBlockCode expected = EncodeLumaBlock(luma, threshold);
                uint32_t bits[4];
                uint64_t bitfield = 0;
                uint32_t shift = 0;
                for (uint32_t r = 0; r < 4; ++r) {
                    bits[r] = codes.bitsPerPixel[r][lane];
                    bitfield |= uint64_t(codes.packed[r][lane]) << shift;
                    shift += 4 * bits[r];
                }
                ASSERT_EQ(makeLumaControlWord(codes.qmin[lane], codes.qmax[lane], bits), expected.controlWord)
                    << build->name << " round " << round << " lane " << lane;
                ASSERT_EQ(bitfield, expected.bitfield) << build->name << " round " << round << " lane " << lane;
            }
        }
}

TEST(KernelLanes, ChromaCellsCodeAndMeasureAsEachAlone)
{
    for (const uint32_t step : {1u, 2u, 4u}) {
        // Eight cells side by side in one picture, each of its own kind.
        const uint32_t side = 4 * step;
        const codec_test::Picture picture = codec_test::makeTestPicture(8 * side, side, step * 3);
        codec_test::Texture input;
        codec_test::uploadPicture(picture, input);
        ChromaCellPixels pixels;
        for (uint32_t k = 0; k < kChromaCellLanes; ++k)
            for (uint32_t j = 0; j < side; ++j)
                for (uint32_t i = 0; i < side; ++i) {
                    const YUV yuv =
                        RGBToYUV(readClampedPixel(input.view, picture.width, picture.height, side * k + i, j));
                    pixels.u[j][i][k] = yuv.u;
                    pixels.v[j][i][k] = yuv.v;
                }
        for (const LaneFunctions* build : laneBuilds()) {
            ChromaCellCodes codes;
            build->encodeChromaCells(pixels, step, codes);
            for (uint32_t k = 0; k < kChromaCellLanes; ++k) {
                SCOPED_TRACE(testing::Message() << build->name << " step " << step << " cell " << k);
                Chroma samples[4][4];
                for (uint32_t r = 0; r < 4; ++r)
                    for (uint32_t c = 0; c < 4; ++c)
                        samples[r][c] = {pixels.u[r * step][c * step][k], pixels.v[r * step][c * step][k]};
                const ChromaLeaf leaf = EncodeChromaBlock(samples);
                EXPECT_EQ(codes.endpointWord[k], leaf.endpointWord);
                EXPECT_EQ(codes.indexWord[k], leaf.indexWord);
                EXPECT_EQ(codes.error[k],
                          MeasureChromaError(leaf, input.view, picture.width, picture.height, side * k, 0, step));
            }
        }
    }
}

} // namespace
