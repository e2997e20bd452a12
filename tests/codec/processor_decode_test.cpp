// The processor's decode entry around the decode passes: the coded frame's size picks the
// resources, and the picture comes back as whole rows of 16-bit channels, nothing past them.

#include "codec/processor/tessaro_processor.h"
#include "tests/codec/encode_chain.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace codec_test;
using MTL::testing::ScopedAllocationFailure;
using tessaro::TessaroProcessor;

// A buffer of 16-bit channels that no decoded picture holds (decoded channels are multiples of 257),
// with room for guard bytes after the picture.
std::vector<uint8_t> stainedPicture(uint32_t width, uint32_t height, size_t guard)
{
    std::vector<uint8_t> bytes(size_t(width) * height * 8 + guard);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(1 + i % 2);
    return bytes;
}

TEST(ProcessorDecode, WritesWholeRowsOfTheCodedPictureAndNothingPastThem)
{
    const struct {
        uint32_t width, height;
        bool hasAlpha;
    } sizes[] = {{1, 1, true}, {5, 3, true}, {17, 17, false}, {40, 9, true}};
    TessaroProcessor processor;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<uint8_t> coded = chainFrame(makeTestPicture(size.width, size.height), 4, size.hasAlpha);
        constexpr size_t kGuard = 64;
        std::vector<uint8_t> rgba16 = stainedPicture(size.width, size.height, kGuard);
        const std::vector<uint8_t> stained = rgba16;
        processor.decodeTessaroFrame(coded.data(), rgba16.data(), false);
        const size_t pictureBytes = rgba16.size() - kGuard;
        for (size_t i = 0; i < pictureBytes; i += 2) {
            uint16_t channel;
            std::memcpy(&channel, &rgba16[i], 2);
            ASSERT_EQ(channel % 257, 0) << "channel " << i / 2 << " not written";
        }
        EXPECT_TRUE(std::equal(rgba16.begin() + pictureBytes, rgba16.end(), stained.begin() + pictureBytes));
    }
}

TEST(ProcessorDecode, ResourcesFollowTheCodedPictureSize)
{
    const std::vector<uint8_t> small = chainFrame(makeTestPicture(6, 5));
    const std::vector<uint8_t> large = chainFrame(makeTestPicture(33, 20));
    const struct {
        const std::vector<uint8_t>* coded;
        uint32_t width, height;
        NS::UInteger made;
    } frames[] = {{&small, 6, 5, kResourcesPerSize}, {&small, 6, 5, 0}, {&large, 33, 20, kResourcesPerSize},
                  {&large, 33, 20, 0}, {&small, 6, 5, kResourcesPerSize}};
    TessaroProcessor processor;
    for (size_t i = 0; i < std::size(frames); ++i) {
        const ResourceCounter counter;
        std::vector<uint8_t> rgba16(size_t(frames[i].width) * frames[i].height * 8);
        processor.decodeTessaroFrame(frames[i].coded->data(), rgba16.data(), false);
        EXPECT_EQ(counter.requests(), frames[i].made) << "frame " << i;
    }
}

// The byte stream and picture that only decoding uses: an encoder does without them, a decoder
// fails with its own text and makes everything again for the next frame.
TEST(ProcessorDecode, DecodeOnlyResourcesFailOnlyDecoding)
{
    const struct {
        NS::UInteger index;
        const char* text;
    } cases[] = {{13, "Failed to allocate _inputByteStreamBuffer"}, {14, "Failed to allocate _outputTexture"}};
    const Picture picture = makeTestPicture(12, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TessaroProcessor processor;
        std::vector<uint8_t> coded;
        {
            const ScopedAllocationFailure failure(ScopedAllocationFailure::atIndex(c.index));
            coded = encodeWith(processor, picture.rgba, frameAttributes(picture));
        }
        EXPECT_EQ(coded, chainFrame(picture));
        std::vector<uint8_t> rgba16(size_t(12) * 10 * 8);
        EXPECT_EQ(runtimeErrorOf([&] { processor.decodeTessaroFrame(coded.data(), rgba16.data(), false); }), c.text);
        const ResourceCounter counter;
        EXPECT_NO_THROW(processor.decodeTessaroFrame(coded.data(), rgba16.data(), false));
        EXPECT_EQ(counter.requests(), kResourcesPerSize);
    }
}

// A coded frame unpacked where the processor reads it decodes as one handed over to be copied, with
// no resources of its own; a room made for one picture size takes no frame of another.
TEST(ProcessorDecode, FrameInPlaceDecodesAsACopiedOne)
{
    const std::vector<uint8_t> coded = chainFrame(makeTestPicture(33, 20));
    TessaroProcessor copied;
    std::vector<uint8_t> expected(size_t(33) * 20 * 8);
    ASSERT_TRUE(copied.decodeTessaroFrame(coded.data(), expected.data(), false));

    TessaroProcessor processor;
    for (int frame = 0; frame < 2; ++frame) {
        const ResourceCounter counter;
        uint8_t* room = processor.inputCodedFrame(33, 20);
        ASSERT_NE(room, nullptr);
        std::memcpy(room, coded.data(), coded.size());
        std::vector<uint8_t> rgba16 = stainedPicture(33, 20, 0);
        ASSERT_TRUE(processor.decodeTessaroFrame(room, rgba16.data(), false));
        EXPECT_EQ(rgba16, expected) << "frame " << frame;
        EXPECT_EQ(counter.requests(), frame == 0 ? kResourcesPerSize : 0) << "frame " << frame;
    }
    const std::vector<uint8_t> small = chainFrame(makeTestPicture(6, 5));
    uint8_t* room = processor.inputCodedFrame(33, 20);
    std::memcpy(room, small.data(), small.size());
    std::vector<uint8_t> rgba16(size_t(33) * 20 * 8);
    EXPECT_THROW(processor.decodeTessaroFrame(room, rgba16.data(), false), std::logic_error);
}

TEST(ProcessorDecode, SizeWordBeyondTheByteStreamIsRefused)
{
    std::vector<uint8_t> coded = chainFrame(makeTestPicture(8, 8));
    const uint32_t tooLong = 0x10000000;
    std::memcpy(&coded[4 * tessaro::kHeaderCodedBytes], &tooLong, 4);
    TessaroProcessor processor;
    std::vector<uint8_t> rgba16 = stainedPicture(8, 8, 0);
    const std::vector<uint8_t> stained = rgba16;
    EXPECT_EQ(runtimeErrorOf([&] { processor.decodeTessaroFrame(coded.data(), rgba16.data(), false); }),
              "bad frame - size check did not match");
    EXPECT_EQ(rgba16, stained);
}

} // namespace
