// Frames through the processor: whole coded frames equal to the kernel chain's, for odd sizes,
// every quality, both alpha settings and every input layout, the same bytes whatever the threads.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/processor/tessaro_processor.h"
#include "tests/codec/encode_chain.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace codec_test;
using tessaro::TessaroProcessor;

// The header words and bounds of a coded frame of this picture.
void expectWholeFrame(const std::vector<uint8_t>& coded, uint32_t width, uint32_t height, bool hasAlpha)
{
    const auto layout = tessaro::codedFrameLayout(width, height, hasAlpha);
    ASSERT_TRUE(layout);
    ASSERT_GE(coded.size(), layout->minCodedBytes());
    ASSERT_LE(coded.size(), layout->maxCodedBytes());
    EXPECT_EQ(wordAt(coded, tessaro::kHeaderCodedBytes), coded.size());
    EXPECT_EQ(wordAt(coded, tessaro::kHeaderWidth), width);
    EXPECT_EQ(wordAt(coded, tessaro::kHeaderHeight), height);
    EXPECT_EQ(wordAt(coded, tessaro::kHeaderChromaDataOffset), layout->chromaDataOffset);
    EXPECT_EQ(wordAt(coded, tessaro::kHeaderChromaDataOffset) != wordAt(coded, tessaro::kHeaderAlphaControlWordOffset),
              hasAlpha);
}

TEST(ProcessorEncode, OddSizesComeOutWholeAndEqualToTheKernelChain)
{
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {5, 3}, {17, 17}, {31, 2}, {3, 70}, {16384, 16}};
    TessaroProcessor processor;
    for (const auto& size : sizes)
        for (const bool hasAlpha : {true, false}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + (hasAlpha ? " alpha" : ""));
            const Picture picture = makeTestPicture(size.width, size.height);
            const auto attributes = frameAttributes(picture, 4, hasAlpha);
            const std::vector<uint8_t> coded = encodeWith(processor, picture.rgba, attributes);
            expectWholeFrame(coded, size.width, size.height, hasAlpha);
            EXPECT_EQ(coded, chainFrame(picture, 4, hasAlpha));
        }
}

TEST(ProcessorEncode, FullHdFrameComesOutWholeAndNothingFollowsIt)
{
    const Picture picture = makeTestPicture(1920, 1080, 7);
    TessaroProcessor processor;
    std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(1920, 1080), 0xEE);
    ASSERT_EQ(coded.size(), 3779680u);
    unsigned codedSize = 0;
    processor.encodeTessaroFrame(picture.rgba, frameAttributes(picture), &codedSize, coded.data());

    const std::vector<uint8_t> frame(coded.begin(), coded.begin() + codedSize);
    expectWholeFrame(frame, 1920, 1080, true);
    EXPECT_EQ(frame, chainFrame(picture));
    EXPECT_TRUE(std::all_of(coded.begin() + codedSize, coded.end(), [](uint8_t b) { return b == 0xEE; }))
        << "bytes written past the coded frame";
}

// Waves whose steepness grows across the picture, so that blocks' errors spread over the range of
// the thresholds and a threshold a tenth off codes some block differently: steep waves in the top
// half, faint ones below for the fine qualities.
Picture makeWavePicture(uint32_t width, uint32_t height)
{
    return makePicture(width, height, [height](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        const float fx = float(x), fy = float(y);
        const auto wave = [](float phase, float amplitude) { return uint8_t(128.0f + amplitude * std::sin(phase)); };
        if (y < height / 2)
            return {wave(fx * (0.01f + fy * 0.002f), 100.0f), wave(fy * 0.05f + fx * 0.01f, 60.0f),
                    wave((fx + fy) * (0.005f + fx * 0.001f), 100.0f), wave(fx * fy * 0.0005f, 127.0f)};
        const float gentle = 0.01f * fx * (fy - float(height / 2) + 1.0f);
        return {wave(gentle, 4.0f), 128, wave(gentle * 1.3f, 3.0f), 255};
    });
}

TEST(ProcessorEncode, EachQualityCodesWithItsOwnThresholds)
{
    const Picture picture = makeWavePicture(128, 96);
    TessaroProcessor processor;
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t quality = 1; quality <= 5; ++quality) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        frames.push_back(encodeWith(processor, picture.rgba, frameAttributes(picture, quality)));
        EXPECT_EQ(frames.back(), chainFrame(picture, quality));
    }
    EXPECT_LT(frames.front().size(), frames.back().size()) << "the coarsest quality spends as much as the finest";
}

// The processor clears only what the frame before may have written: a shorter frame after a longer
// one must not keep any of the longer one's bytes.
TEST(ProcessorEncode, ShorterFramesAfterLongerOnesCarryNothingOfThem)
{
    const Picture noise = makeTestPicture(70, 45, 4);
    const Picture flat =
        makePicture(70, 45, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{90, 120, 30, 255}; });
    const struct {
        const Picture* picture;
        uint32_t quality;
    } frames[] = {{&noise, 5}, {&noise, 1}, {&flat, 4}, {&noise, 3}, {&flat, 1}};
    TessaroProcessor processor;
    size_t previous = 0;
    bool shrank = false;
    for (const auto& frame : frames) {
        const std::vector<uint8_t> coded =
            encodeWith(processor, frame.picture->rgba, frameAttributes(*frame.picture, frame.quality));
        EXPECT_EQ(coded, chainFrame(*frame.picture, frame.quality));
        shrank = shrank || coded.size() < previous;
        previous = coded.size();
    }
    EXPECT_TRUE(shrank);
}

TEST(ProcessorEncode, UnknownQualityThrowsAndTheNextFrameEncodes)
{
    const Picture picture = makeTestPicture(9, 7);
    TessaroProcessor processor;
    for (const uint32_t quality : {0u, 6u}) {
        std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(9, 7));
        unsigned codedSize = 99;
        EXPECT_EQ(runtimeErrorOf([&] {
                      processor.encodeTessaroFrame(picture.rgba, frameAttributes(picture, quality), &codedSize,
                                                   coded.data());
                  }),
                  "unknown quality setting");
        EXPECT_EQ(codedSize, 0u);
    }
    EXPECT_EQ(encodeWith(processor, picture.rgba, frameAttributes(picture)),
              chainFrame(picture));
}

TEST(ProcessorEncode, SameBytesEveryTimeOnOneThreadOrMany)
{
    const Picture picture = makeTestPicture(150, 97, 11);
    const auto attributes = frameAttributes(picture);
    TessaroProcessor first;
    const std::vector<uint8_t> reference = encodeWith(first, picture.rgba, attributes);
    EXPECT_EQ(encodeWith(first, picture.rgba, attributes), reference);
    TessaroProcessor second;
    EXPECT_EQ(encodeWith(second, picture.rgba, attributes), reference);
    {
        const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
        EXPECT_EQ(encodeWith(first, picture.rgba, attributes), reference);
    }
}

// 8-bit pixels at the start of 16-byte rows, or as 16-bit channels v x 257, read as the same
// values as plain 8-bit RGBA.
TEST(ProcessorEncode, EveryInputLayoutOfOnePictureGivesOneFrame)
{
    const Picture picture = makeTestPicture(21, 13, 5);
    const size_t pixels = size_t(picture.width) * picture.height;
    std::vector<uint8_t> wideRows(pixels * 16);
    std::vector<uint8_t> sixteenBit(pixels * 8);
    for (uint32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = wideRows.data() + size_t(y) * picture.width * 16;
        std::memcpy(row, &picture.rgba[size_t(y) * picture.width * 4], picture.width * 4);
        for (uint32_t i = picture.width * 4; i < picture.width * 16; ++i)
            row[i] = uint8_t(i * 37 + y);  // not part of the picture
    }
    for (size_t i = 0; i < pixels * 4; ++i) {
        const uint16_t channel = uint16_t(picture.rgba[i] * 257);
        std::memcpy(&sixteenBit[2 * i], &channel, 2);
    }

    TessaroProcessor processor;
    const std::vector<uint8_t> reference = encodeWith(processor, picture.rgba, frameAttributes(picture));
    EXPECT_EQ(reference, chainFrame(picture));
    EXPECT_EQ(encodeWith(processor, wideRows, frameAttributes(picture.width, picture.height, 16)), reference);
    EXPECT_EQ(encodeWith(processor, sixteenBit, frameAttributes(picture.width, picture.height, 8)), reference);
}

// A frame whose alpha is not kept carries the alpha layer of its picture made opaque, and its other
// bytes as they were: at sizes whose edge sub-blocks reach past the picture, from 8-bit and 16-bit
// pictures, and as the kernel chain makes it.
TEST(ProcessorEncode, OpaqueAlphaLayerIsThatOfThePictureMadeOpaque)
{
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {5, 3}, {17, 17}, {31, 2}, {40, 24}};
    // 8-bit RGBA as it is, or as 16-bit channels v x 257.
    const auto input = [](const Picture& picture, uint32_t bytesPerPixel) {
        if (bytesPerPixel == 4)
            return picture.rgba;
        std::vector<uint8_t> sixteenBit(picture.rgba.size() * 2);
        for (size_t i = 0; i < picture.rgba.size(); ++i) {
            const uint16_t channel = uint16_t(picture.rgba[i] * 257);
            std::memcpy(&sixteenBit[2 * i], &channel, 2);
        }
        return sixteenBit;
    };
    TessaroProcessor processor;
    for (const auto& size : sizes)
        for (const uint32_t bytesPerPixel : {4u, 8u}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                         std::to_string(bytesPerPixel) + " bytes per pixel");
            const Picture picture = makeTestPicture(size.width, size.height);
            Picture opaque = picture;
            for (size_t i = 3; i < opaque.rgba.size(); i += 4)
                opaque.rgba[i] = 255;
            auto attributes = frameAttributes(size.width, size.height, bytesPerPixel);
            const std::vector<uint8_t> reference = encodeWith(processor, input(opaque, bytesPerPixel), attributes);
            attributes.opaqueAlpha = true;
            const std::vector<uint8_t> coded = encodeWith(processor, input(picture, bytesPerPixel), attributes);
            expectWholeFrame(coded, size.width, size.height, true);
            EXPECT_EQ(coded, reference);
            ChainSettings settings = chainSettings();
            settings.opaqueAlpha = true;
            EXPECT_EQ(coded, codedBytes(encodeFrame(picture, settings)));
        }
}

TEST(ProcessorEncode, PictureShorterThanItsAttributesIsRefused)
{
    const Picture picture = makeTestPicture(8, 8);
    TessaroProcessor processor;
    std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(8, 9));
    unsigned codedSize = 7;
    EXPECT_THROW(processor.encodeTessaroFrame(picture.rgba, frameAttributes(8, 9), &codedSize, coded.data()),
                 std::invalid_argument);
    EXPECT_EQ(codedSize, 0u);
    EXPECT_THROW(processor.encodeTessaroFrame(picture.rgba, frameAttributes(8, 8, 2), &codedSize, coded.data()),
                 std::invalid_argument);
}

} // namespace
