// The Y, U and V planes: every position holds what RGBToYUV gives for the pixel the kernels read
// there, the picture's edge repeated past it, for 8-bit and 16-bit pictures; and the luma and
// chroma kernels code the same frame from the planes as from the pixels.

#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/kernel_bindings.h"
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

struct PlanesCase {
    uint32_t width, height;
    metal::PixelFormat format;
};

// 16-bit channels that are not multiples of 257, so that nothing rounds the way 8-bit ones do.
Texture inputTexture(const Picture& picture, metal::PixelFormat format)
{
    Texture texture(picture.width, picture.height, format);
    if (format == metal::PixelFormat::RGBA8Unorm) {
        std::memcpy(texture.texels.data(), picture.rgba.data(), picture.rgba.size());
        return texture;
    }
    for (size_t i = 0; i < picture.rgba.size(); ++i) {
        const uint16_t value = uint16_t(picture.rgba[i] * 257 + (i * 37) % 251);
        std::memcpy(&texture.texels[2 * i], &value, 2);
    }
    return texture;
}

TEST(PicturePlanes, HoldTheConvertedPixelOfEveryPositionUpToTheChromaBlockGrid)
{
    const PlanesCase cases[] = {
        {1, 1, metal::PixelFormat::RGBA8Unorm},   {16, 16, metal::PixelFormat::RGBA8Unorm},
        {37, 21, metal::PixelFormat::RGBA8Unorm}, {35, 18, metal::PixelFormat::RGBA16Unorm},
        {3, 40, metal::PixelFormat::RGBA16Unorm},
    };
    for (const PlanesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bpp " << metal::bytesPerTexel(c.format));
        const Texture input = inputTexture(codec_test::makeTestPicture(c.width, c.height, 5), c.format);
        EncodeCB cb;
        cb.TextureSizeX = c.width;
        cb.TextureSizeY = c.height;
        std::vector<uint32_t> words(picturePlanesBytes(c.width, c.height) / 4, 0xFFFFFFFFu);
        metal::KernelArguments arguments;
        arguments.bytes[bindings::kEncodeCB] = &cb;
        arguments.bytesLength[bindings::kEncodeCB] = sizeof cb;
        arguments.buffers[bindings::computePicturePlanes::kPicturePlanesBuffer] = {
            reinterpret_cast<uint8_t*>(words.data()), words.size() * 4};
        arguments.textures[bindings::computePicturePlanes::kInputTexture] = input.view;
        const Dispatch grid = dispatch::computePicturePlanes(c.height);
        codec_test::runDispatch(codec_test::kernelNamed("CS_ComputePicturePlanes"), arguments, grid.threadgroups,
                                grid.threadsPerThreadgroup, GroupOrder::Parallel);

        const PicturePlanes planes(arguments.buffers[bindings::computePicturePlanes::kPicturePlanesBuffer], cb);
        ASSERT_TRUE(planes.valid());
        ASSERT_EQ(planes.width(), 16 * ceilDiv(c.width, 16));
        ASSERT_EQ(planes.height(), 16 * ceilDiv(c.height, 16));
        for (uint32_t y = 0; y < planes.height(); ++y)
            for (uint32_t x = 0; x < planes.width(); ++x) {
                const YUV expected = RGBToYUV(readClampedPixel(input.view, c.width, c.height, x, y));
                ASSERT_EQ(*planes.at(Plane::Y, x, y), expected.y) << x << "," << y;
                ASSERT_EQ(*planes.at(Plane::U, x, y), expected.u) << x << "," << y;
                ASSERT_EQ(*planes.at(Plane::V, x, y), expected.v) << x << "," << y;
            }
    }
}

TEST(PicturePlanes, AreRefusedWhenTheBufferIsTooSmall)
{
    EncodeCB cb;
    cb.TextureSizeX = 17;
    cb.TextureSizeY = 3;
    std::vector<float> room(picturePlanesBytes(17, 3) / 4);
    EXPECT_TRUE(PicturePlanes({reinterpret_cast<uint8_t*>(room.data()), room.size() * 4}, cb).valid());
    EXPECT_FALSE(PicturePlanes({reinterpret_cast<uint8_t*>(room.data()), room.size() * 4 - 4}, cb).valid());
    cb.TextureSizeY = 0;
    EXPECT_FALSE(PicturePlanes({reinterpret_cast<uint8_t*>(room.data()), room.size() * 4}, cb).valid());
}

TEST(PicturePlanes, LumaAndChromaKernelsCodeTheSameFrameFromThem)
{
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {5, 3}, {17, 17}, {45, 29}, {100, 9}, {130, 70}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const Picture picture = codec_test::makeTestPicture(size.width, size.height, 2);
        ChainSettings settings;
        settings.order = GroupOrder::Parallel;
        const auto fromPixels = codec_test::encodeFrame(picture, settings);
        settings.withPlanes = true;
        const auto fromPlanes = codec_test::encodeFrame(picture, settings);
        EXPECT_EQ(fromPixels.output, fromPlanes.output);
        for (uint32_t level = 0; level < kChromaLevels; ++level)
            EXPECT_EQ(fromPixels.chromaLevels[level].texels, fromPlanes.chromaLevels[level].texels) << level;
    }
}

} // namespace
