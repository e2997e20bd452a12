// The U and V planes that the luma pass leaves: every position holds what RGBToYUV gives for the
// pixel the kernels read there, the picture's edge repeated past it, for 8-bit and 16-bit pictures
// and whatever the shape of the luma pass's groups; and the chroma kernels code the same frame from
// the planes as from the pixels.

#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/kernels/encode_cb.h"
#include "codec/kernels/picture_planes.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tessaro;
using namespace tessaro::kernels;
using codec_test::ChainSettings;
using codec_test::GroupOrder;
using codec_test::Picture;
using codec_test::Texture;

// A picture size and the texel format its input texture gets.
struct PlanesCase {
    uint32_t width, height;
    metal::PixelFormat format;
};

// 16-bit channels that are not multiples of 257, so that nothing rounds the way 8-bit ones do.
Texture inputTexture(const Picture& picture, metal::PixelFormat format)
{
    Texture texture(picture.width, picture.height, format);
    // 8-bit pictures are copied byte for byte.
    if (format == metal::PixelFormat::RGBA8Unorm) {
        std::memcpy(texture.texels.data(), picture.rgba.data(), picture.rgba.size());
        return texture;
    }
    for (size_t i = 0; i < picture.rgba.size(); ++i) {
        // Each 8-bit channel is scaled by 257 plus an offset from 0 to 250 that varies with its
        // index: a channel of 1 at index 1 gives 257 + 37 = 294.
        const uint16_t value = uint16_t(picture.rgba[i] * 257 + (i * 37) % 251);
        // Two bytes per channel, in host order, at twice the channel's byte index.
        std::memcpy(&texture.texels[2 * i], &value, 2);
    }
    return texture;
}

TEST(PicturePlanes, LumaPassFillsEveryPositionUpToTheChromaBlockGrid)
{
    const PlanesCase cases[] = {
        {1, 1, metal::PixelFormat::RGBA8Unorm},   {16, 16, metal::PixelFormat::RGBA8Unorm},
        {37, 21, metal::PixelFormat::RGBA8Unorm}, {35, 18, metal::PixelFormat::RGBA16Unorm},
        {3, 40, metal::PixelFormat::RGBA16Unorm}, {100, 68, metal::PixelFormat::RGBA8Unorm},
    };
    // None of these group shapes need divide the block grid; the group counts below round up, so
    // edge groups run positions past the blocks.
    const metal::uint3 groupShapes[] = {{8, 8, 1}, {4, 1, 1}, {16, 3, 1}};
    for (const PlanesCase& c : cases)
        for (const metal::uint3 shape : groupShapes) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bpp " << metal::bytesPerTexel(c.format)
                                            << " groups of " << shape.x << "x" << shape.y);
            const Texture input = inputTexture(codec_test::makeTestPicture(c.width, c.height, 5), c.format);
            const auto layout = codedFrameLayout(c.width, c.height, true);
            EncodeCB cb = makeEncodeCB(*layout);
            Texture controlWords(layout->numBlocksX, layout->numBlocksY, metal::PixelFormat::R32Uint);
            Texture bitfields(layout->numBlocksX, layout->numBlocksY, metal::PixelFormat::RG32Uint);
            // NaN everywhere, so that a position nobody wrote fails.
            std::vector<uint32_t> words(picturePlanesBytes(c.width, c.height) / 4, 0x7FC00000u);
            metal::KernelArguments arguments;
            arguments.bytes[bindings::kEncodeCB] = &cb;
            arguments.bytesLength[bindings::kEncodeCB] = sizeof cb;
            using namespace bindings::encodeLumaBlocks;
            // The luma kernel writes the U and V planes into this buffer alongside its two
            // textures.
            arguments.buffers[kPicturePlanesBuffer] = {reinterpret_cast<uint8_t*>(words.data()), words.size() * 4};
            arguments.textures[kInputTexture] = input.view;
            arguments.textures[kControlWordTexture] = controlWords.view;
            arguments.textures[kBitfieldTexture] = bitfields.view;
            // Enough groups of the shape to cover every block position, rounding up in each
            // direction.
            const metal::uint3 groups{ceilDiv(layout->numBlocksX, shape.x), ceilDiv(layout->numBlocksY, shape.y), 1};
            codec_test::runDispatch(codec_test::kernelNamed("CS_EncodeLumaBlocks"), arguments, groups, shape,
                                    GroupOrder::Parallel);

            // Reads the buffer back with the frame's sizes from cb.
            const PicturePlanes planes(arguments.buffers[kPicturePlanesBuffer], cb);
            ASSERT_TRUE(planes.valid());
            // The planes extend each side to the next multiple of 16: a 37 x 21 picture gives 48 x
            // 32.
            ASSERT_EQ(planes.width(), 16 * ceilDiv(c.width, 16));
            ASSERT_EQ(planes.height(), 16 * ceilDiv(c.height, 16));
            for (uint32_t y = 0; y < planes.height(); ++y)
                for (uint32_t x = 0; x < planes.width(); ++x) {
                    // readClampedPixel repeats the last column and row, so positions past the
                    // picture expect the edge pixel's U and V.
                    const YUV expected = RGBToYUV(readClampedPixel(input.view, c.width, c.height, x, y));
                    // Exact equality: the planes must hold the same float RGBToYUV gives, and an
                    // unwritten NaN never compares equal.
                    ASSERT_EQ(*planes.at(Plane::U, x, y), expected.u) << x << "," << y;
                    ASSERT_EQ(*planes.at(Plane::V, x, y), expected.v) << x << "," << y;
                }
        }
}

TEST(PicturePlanes, AreRefusedWhenTheBufferIsTooSmall)
{
    // A 17 x 3 frame is accepted with exactly picturePlanesBytes, refused one float short, and
    // refused with a zero height even with room.
    EncodeCB cb;
    cb.TextureSizeX = 17;
    cb.TextureSizeY = 3;
    std::vector<float> room(picturePlanesBytes(17, 3) / 4);
    EXPECT_TRUE(PicturePlanes({reinterpret_cast<uint8_t*>(room.data()), room.size() * 4}, cb).valid());
    EXPECT_FALSE(PicturePlanes({reinterpret_cast<uint8_t*>(room.data()), room.size() * 4 - 4}, cb).valid());
    cb.TextureSizeY = 0;
    EXPECT_FALSE(PicturePlanes({reinterpret_cast<uint8_t*>(room.data()), room.size() * 4}, cb).valid());
}

TEST(PicturePlanes, ChromaKernelsCodeTheSameFrameFromThem)
{
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {5, 3}, {17, 17}, {45, 29}, {100, 9}, {130, 70}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Each size is coded twice in the same group order, from the pixels and then with
        // withPlanes set, and every output of the chain must match: both luma textures, the coded
        // words and every chroma level.
        const Picture picture = codec_test::makeTestPicture(size.width, size.height, 2);
        ChainSettings settings;
        settings.order = GroupOrder::Parallel;
        const auto fromPixels = codec_test::encodeFrame(picture, settings);
        settings.withPlanes = true;
        const auto fromPlanes = codec_test::encodeFrame(picture, settings);
        EXPECT_EQ(fromPixels.controlWords.texels, fromPlanes.controlWords.texels);
        EXPECT_EQ(fromPixels.bitfields.texels, fromPlanes.bitfields.texels);
        EXPECT_EQ(fromPixels.output, fromPlanes.output);
        for (uint32_t level = 0; level < kChromaLevels; ++level)
            EXPECT_EQ(fromPixels.chromaLevels[level].texels, fromPlanes.chromaLevels[level].texels) << level;
    }
}

} // namespace
