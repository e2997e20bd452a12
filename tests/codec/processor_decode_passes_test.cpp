// The decode passes as the processor records them: the same picture as the two kernels give when
// run directly over the coded frame, for frames with and without alpha, block rows longer than
// one group of lanes, and pictures that do not fill their edge blocks.

#include "codec/processor/tessaro_processor.h"
#include "tests/codec/decode_chain.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace codec_test;

TEST(ProcessorDecodePasses, PictureEqualsTheKernelsRunDirectly)
{
    const struct {
        uint32_t width, height;
        bool hasAlpha;
        uint32_t quality;
    } frames[] = {{1, 1, true, 4},   {17, 17, false, 4}, {40, 9, true, 1},
                  {33, 20, false, 5}, {260, 6, true, 3},  {270, 37, false, 2}};
    tessaro::TessaroProcessor processor;
    for (const auto& f : frames) {
        SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + (f.hasAlpha ? " alpha" : ""));
        const Picture picture = makeTestPicture(f.width, f.height, f.width);
        const std::vector<uint8_t> coded = chainFrame(picture, f.quality, f.hasAlpha);
        std::vector<uint32_t> words(coded.size() / 4);
        std::memcpy(words.data(), coded.data(), coded.size());
        const std::optional<DecodedFrame> expected = decodeFrame(words);
        ASSERT_TRUE(expected);

        std::vector<uint8_t> rgba16(size_t(f.width) * f.height * 8, 0x5A);
        ASSERT_TRUE(processor.decodeTessaroFrame(coded.data(), rgba16.data(), false));
        EXPECT_EQ(rgba16, expected->output.texels);
    }
}

// A frame without alpha decodes opaque even where the picture was transparent; with alpha the
// transparent tiles come back transparent. The two differ only in alpha.
TEST(ProcessorDecodePasses, AlphaFlagOfTheFramePicksTheSecondPass)
{
    const Picture picture = makeTestPicture(48, 24, 2);
    tessaro::TessaroProcessor processor;
    std::vector<uint8_t> withAlpha(size_t(48) * 24 * 8);
    std::vector<uint8_t> withoutAlpha(withAlpha.size());
    ASSERT_TRUE(processor.decodeTessaroFrame(chainFrame(picture, 4, true).data(), withAlpha.data(), false));
    ASSERT_TRUE(processor.decodeTessaroFrame(chainFrame(picture, 4, false).data(), withoutAlpha.data(), false));
    bool someTransparent = false;
    for (size_t pixel = 0; pixel < withAlpha.size(); pixel += 8) {
        uint16_t alpha[2];
        std::memcpy(&alpha[0], &withAlpha[pixel + 6], 2);
        std::memcpy(&alpha[1], &withoutAlpha[pixel + 6], 2);
        someTransparent = someTransparent || alpha[0] == 0;
        ASSERT_EQ(alpha[1], 65535) << "pixel " << pixel / 8;
        ASSERT_EQ(std::memcmp(&withAlpha[pixel], &withoutAlpha[pixel], 6), 0) << "pixel " << pixel / 8;
    }
    EXPECT_TRUE(someTransparent);
}

} // namespace
