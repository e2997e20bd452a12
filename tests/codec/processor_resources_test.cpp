// The processor's GPU resources: made once per picture size, every failure told by its own text,
// and made again in full by the frame after a failure.

#include "codec/processor/tessaro_processor.h"
#include "platform/metal/testing_hooks.h"
#include "tests/codec/encode_chain.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace codec_test;
using MTL::testing::AllocationRequest;
using MTL::testing::ScopedAllocationFailure;
using tessaro::TessaroProcessor;

// Builds a failure predicate that fails every allocation request whose index appears in the list.
// The lambda captures the vector by value, so it still holds the indices after the argument is
// gone. The order of the indices does not matter.
ScopedAllocationFailure::Predicate atIndices(std::vector<NS::UInteger> indices)
{
    return [indices](const AllocationRequest& request) {
        return std::find(indices.begin(), indices.end(), request.index) != indices.end();
    };
}

// Sends six frames through one processor, with a fresh counter for each frame. The first 6x5 frame
// makes every resource. Repeating it makes none, and changing only quality and alpha also makes
// none. A 7x5 frame makes all of them again, as does 7x5 at 8 bytes per pixel. Going back to 6x5
// makes all of them once more, so only the last size is kept.
TEST(ProcessorResources, MadeOnlyWhenWidthHeightOrBytesPerPixelChange)
{
    const Picture small = makeTestPicture(6, 5);
    const Picture wider = makeTestPicture(7, 5);
    // 7 × 5 × 8 = 280 bytes, one 8-byte pixel per position, as frameAttributes(7, 5, 8) expects.
    const std::vector<uint8_t> wider16(size_t(7) * 5 * 8, 0x40);
    const struct {
        const std::vector<uint8_t>* rgba;
        tessaro::TessaroFrameAttributes_t attributes;
        NS::UInteger made;
    } frames[] = {
        {&small.rgba, frameAttributes(6, 5), kResourcesPerSize},  // the first frame
        {&small.rgba, frameAttributes(6, 5), 0},
        {&small.rgba, frameAttributes(6, 5, 4, 1, false), 0},  // quality and alpha keep them
        {&wider.rgba, frameAttributes(7, 5), kResourcesPerSize},
        {&wider16, frameAttributes(7, 5, 8), kResourcesPerSize},
        {&small.rgba, frameAttributes(6, 5), kResourcesPerSize},
    };
    TessaroProcessor processor;
    for (size_t i = 0; i < std::size(frames); ++i) {
        // Built inside the loop, so it counts only the requests of frame i.
        const ResourceCounter counter;
        EXPECT_FALSE(encodeWith(processor, *frames[i].rgba, frames[i].attributes).empty());
        EXPECT_EQ(counter.requests(), frames[i].made) << "frame " << i;
    }
}

// For each of the thirteen indices, a new processor has exactly that request fail. The thrown text
// must name that resource, and the coded size must be set to 0. Once the failure scope has ended,
// the same processor must code the picture byte for byte like the kernel chain. It must also ask
// for every resource again, so nothing from the failed attempt is reused.
TEST(ProcessorResources, EachFailureHasItsTextAndTheNextFrameMakesEverythingAgain)
{
    // By the index of the request in the order the resources are made.
    const char* const texts[] = {
        "Failed to allocate _inputTexture",
        "Failed to allocate _chromaTextures[0]",
        "Failed to allocate _chromaTextures[1]",
        "Failed to allocate _chromaTextures[2]",
        "Failed to allocate _controlWordTexture",
        "Failed to allocate _bitfieldTexture",
        "Failed to allocate _chromaBlockOffsetTexture",
        "Failed to allocate _outputByteStreamBuffer",
        "Failed to allocate _alphaDataBuffer",
        "Failed to allocate _alphaDataCountBuffer",
        "Failed to allocate _chromaBlockCountBuffer",
        "Failed to allocate _rowBitCountBuffer",
        "Failed to allocate _rowOffsetCountBuffer",
    };
    const Picture picture = makeTestPicture(19, 6);
    // Computed once, before any failure hook is in place, as the expected coded frame for every
    // retry.
    const std::vector<uint8_t> reference = chainFrame(picture);
    for (NS::UInteger index = 0; index < std::size(texts); ++index) {
        SCOPED_TRACE(texts[index]);
        TessaroProcessor processor;
        {
            const ScopedAllocationFailure failure(ScopedAllocationFailure::atIndex(index));
            std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(19, 6));
            // Starting at 5 rather than 0 shows that the failing encode itself writes 0.
            unsigned codedSize = 5;
            const auto encode = [&] {
                processor.encodeTessaroFrame(picture.rgba, frameAttributes(picture), &codedSize, coded.data());
            };
            EXPECT_EQ(runtimeErrorOf(encode), texts[index]);
            EXPECT_EQ(codedSize, 0u);
        }
        const ResourceCounter counter;
        EXPECT_EQ(encodeWith(processor, picture.rgba, frameAttributes(picture)), reference);
        EXPECT_EQ(counter.requests(), kResourcesPerSize);
    }
}

// Each case fails two requests. The text told is the one the processor checks first, which is not
// always the lower index. For {1, 4}, index 4's _controlWordTexture is reported; for {6, 3}, index
// 3; for {12, 7}, index 7. requests() equal to kResourcesPerSize shows that every resource is
// asked for before any failure is thrown.
TEST(ProcessorResources, AllAreAskedForBeforeTheFirstFailureIsTold)
{
    const struct {
        std::vector<NS::UInteger> failing;
        const char* text;
    } cases[] = {
        {{1, 4}, "Failed to allocate _controlWordTexture"},  // tested before _chromaTextures[0]
        {{6, 3}, "Failed to allocate _chromaTextures[2]"},
        {{12, 7}, "Failed to allocate _outputByteStreamBuffer"},
    };
    const Picture picture = makeTestPicture(4, 4);
    // Shared across cases, so each later case also shows that a failed frame leaves nothing that
    // spares the next frame any request.
    TessaroProcessor processor;
    for (const auto& c : cases) {
        const ScopedAllocationFailure failure(atIndices(c.failing));
        EXPECT_EQ(runtimeErrorOf([&] { encodeWith(processor, picture.rgba, frameAttributes(picture)); }), c.text);
        EXPECT_EQ(failure.requests(), kResourcesPerSize);
    }
}

// A picture written where inputPicture says codes exactly as the same picture handed over, in each
// working layout, with the resources made once for both.
TEST(ProcessorResources, PictureInPlaceCodesLikeOneHandedOver)
{
    constexpr uint32_t kWidth = 21;
    constexpr uint32_t kHeight = 9;
    const Picture picture = makeTestPicture(kWidth, kHeight, 3);
    // Each layout builds its own buffer and its own pair of processors.
    for (const uint32_t bytesPerPixel : {4u, 8u, 16u}) {
        SCOPED_TRACE(std::to_string(bytesPerPixel) + " bytes per pixel");
        // 8-bit channels widened to 16 bits, or 8-bit pixels at the start of rows of 16 bytes per pixel.
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * bytesPerPixel, 0);
        for (size_t pixel = 0; pixel < size_t(kWidth) * kHeight; ++pixel)
            for (size_t c = 0; c < 4; ++c) {
                const uint8_t value = picture.rgba[4 * pixel + c];
                // At 8 bytes per pixel, each channel byte fills both bytes of its 16-bit slot. For
                // example, pixel 0's channel 2 goes to bytes 4 and 5.
                if (bytesPerPixel == 8) {
                    rgba[8 * pixel + 2 * c] = value;
                    rgba[8 * pixel + 2 * c + 1] = value;
                } else {
                    // At 4 bytes per pixel, row × 21 × 4 + 4 × column is simply 4 × pixel. At 16,
                    // pixels are packed four bytes apart from each row's start, for example pixel
                    // 22 (row 1, column 1) at 1 × 21 × 16 + 4 = 340, and the rest of the row stays
                    // zero.
                    const size_t row = pixel / kWidth;
                    rgba[row * kWidth * bytesPerPixel + 4 * (pixel % kWidth) + c] = value;
                }
            }
        const auto attributes = frameAttributes(kWidth, kHeight, bytesPerPixel);
        TessaroProcessor handedOver;
        const std::vector<uint8_t> expected = encodeWith(handedOver, rgba, attributes);
        ASSERT_FALSE(expected.empty());

        TessaroProcessor inPlace;
        // Spans both in-place frames, so a total of kResourcesPerSize means the second frame
        // reuses the first frame's resources.
        const ResourceCounter counter;
        for (int frame = 0; frame < 2; ++frame) {
            // Asked for again on each frame and filled with the whole buffer before
            // encodeInputPicture codes it.
            uint8_t* place = inPlace.inputPicture(attributes);
            ASSERT_NE(place, nullptr);
            std::copy(rgba.begin(), rgba.end(), place);
            std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(kWidth, kHeight));
            unsigned codedSize = 0;
            inPlace.encodeInputPicture(attributes, &codedSize, coded.data());
            // Trimmed to the coded size, as encodeWith does, so it can be compared with the
            // handed-over result.
            coded.resize(codedSize);
            EXPECT_EQ(coded, expected) << "frame " << frame;
        }
        EXPECT_EQ(counter.requests(), kResourcesPerSize);
    }
}

// A width or height of 16385, or any zero side, fails at the first resource, _inputTexture. For
// zero sides the pixel buffer is empty. The same processor then codes a 16384x1 picture like the
// chain, so 16384 is accepted and the earlier failures leave the processor usable.
TEST(ProcessorResources, PicturesBeyondTheDeviceFailToAllocate)
{
    const struct {
        uint32_t width, height;
    } sizes[] = {{16385, 1}, {1, 16385}, {0, 0}, {0, 7}};
    TessaroProcessor processor;
    for (const auto& size : sizes) {
        const std::vector<uint8_t> rgba(size_t(size.width) * size.height * 4, 0x80);
        EXPECT_EQ(runtimeErrorOf([&] { encodeWith(processor, rgba, frameAttributes(size.width, size.height)); }),
                  "Failed to allocate _inputTexture")
            << size.width << "x" << size.height;
    }
    const Picture picture = makeTestPicture(16384, 1);
    EXPECT_EQ(encodeWith(processor, picture.rgba, frameAttributes(picture)), chainFrame(picture));
}

} // namespace
