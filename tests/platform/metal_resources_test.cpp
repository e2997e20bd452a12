/*
 * Tests buffer and texture creation on the default device, CPU copies into and out of textures,
 * and how the shader-side texture2d view converts texels. Device-backed objects come from device()
 * and descriptorOf, while texture2d views are also built straight over local arrays to test
 * conversions without any device. Invalid sizes, formats or descriptors are expected to return
 * null, whereas forbidden CPU copies are expected to throw std::logic_error.
 * ScopedAllocationFailure guards see each allocation request in creation order and let a predicate
 * decide which ones fail, with the innermost guard in charge.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/metal/metal.h"
#include "platform/metal/testing_hooks.h"

namespace {

using metal::float4;
using metal::PixelFormat;
using metal::texture2d;
using metal::uint2;
using metal::uint4;

// Fetched anew on each call, so whatever device hook is active decides which device the test uses.
NS::SharedPtr<MTL::Device> device()
{
    return MTL::CreateSystemDefaultDevice();
}

// Storage defaults to managed; every test texture gets both shader read and write usage, which is
// why the usage check below expects exactly that pair.
MTL::TextureDescriptor descriptorOf(NS::UInteger width, NS::UInteger height, MTL::PixelFormat format,
                                    MTL::StorageMode storage = MTL::StorageModeManaged)
{
    MTL::TextureDescriptor descriptor;
    descriptor.setTextureType(MTL::TextureType2D);
    descriptor.setWidth(width);
    descriptor.setHeight(height);
    descriptor.setPixelFormat(format);
    descriptor.setUsage(MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite);
    descriptor.setStorageMode(storage);
    return descriptor;
}

TEST(MetalBuffer, StorageDecidesWhatTheCpuSees)
{
    // Each case pairs resource options with the storage mode the buffer must report and whether
    // contents() gives a CPU pointer; adding the write-combined cache flag must not change the
    // storage mode.
    const struct {
        MTL::ResourceOptions options;
        MTL::StorageMode storage;
        bool cpuVisible;
    } cases[] = {
        {MTL::ResourceStorageModeShared, MTL::StorageModeShared, true},
        {MTL::ResourceStorageModeShared | MTL::ResourceCPUCacheModeWriteCombined, MTL::StorageModeShared, true},
        {MTL::ResourceStorageModeManaged, MTL::StorageModeManaged, true},
        {MTL::ResourceStorageModePrivate, MTL::StorageModePrivate, false},
    };
    for (const auto& c : cases) {
        NS::SharedPtr<MTL::Buffer> buffer = device()->newBuffer(24, c.options);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->length(), 24u);
        EXPECT_EQ(buffer->storageMode(), c.storage);
        EXPECT_EQ(buffer->contents() != nullptr, c.cpuVisible);
        // A CPU-visible buffer must start with all 24 bytes zero.
        if (c.cpuVisible) {
            const auto* bytes = static_cast<const uint8_t*>(buffer->contents());
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 24), std::vector<uint8_t>(24, 0));
        }
    }
}

TEST(MetalBuffer, NoBufferOfNothingOrBeyondTheLimit)
{
    // Zero length, one byte past maxBufferLength and the largest NS::UInteger must all return null
    // rather than throw.
    EXPECT_FALSE(device()->newBuffer(0, MTL::ResourceStorageModeShared));
    EXPECT_FALSE(device()->newBuffer(device()->maxBufferLength() + 1, MTL::ResourceStorageModeShared));
    EXPECT_FALSE(device()->newBuffer(std::numeric_limits<NS::UInteger>::max(), MTL::ResourceStorageModeShared));
}

TEST(MetalBuffer, LabelIsKept)
{
    NS::SharedPtr<MTL::Buffer> buffer = device()->newBuffer(4, MTL::ResourceStorageModePrivate);
    // A new buffer, private storage included, starts with an empty label, and setLabel keeps the
    // text verbatim.
    EXPECT_EQ(buffer->label(), "");
    buffer->setLabel("Alpha Data count buffer");
    EXPECT_EQ(buffer->label(), "Alpha Data count buffer");
}

TEST(MetalTexture, DescriptorMakesTheTextureItDescribes)
{
    const MTL::TextureDescriptor descriptor = descriptorOf(7, 3, MTL::PixelFormatRG32Uint, MTL::StorageModePrivate);
    NS::SharedPtr<MTL::Texture> texture = device()->newTexture(&descriptor);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->textureType(), MTL::TextureType2D);
    EXPECT_EQ(texture->width(), 7u);
    EXPECT_EQ(texture->height(), 3u);
    EXPECT_EQ(texture->pixelFormat(), MTL::PixelFormatRG32Uint);
    EXPECT_EQ(texture->storageMode(), MTL::StorageModePrivate);
    EXPECT_EQ(texture->usage(), MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite);

    // The platform's defaults: one RGBA8 texel, shader read, managed.
    const MTL::TextureDescriptor defaults;
    // Only width, pixel format and storage mode of the default texture are checked here.
    NS::SharedPtr<MTL::Texture> plain = device()->newTexture(&defaults);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width(), 1u);
    EXPECT_EQ(plain->pixelFormat(), MTL::PixelFormatRGBA8Unorm);
    EXPECT_EQ(plain->storageMode(), MTL::StorageModeManaged);
}

TEST(MetalTexture, NoTextureOutsideTheDeviceLimits)
{
    // Each case breaks one rule: a zero dimension, one past kMaxDimension on either axis, or an
    // invalid pixel format; a null descriptor fails too, while exactly kMaxDimension wide must
    // succeed.
    const NS::UInteger max = MTL::Texture::kMaxDimension;
    const MTL::TextureDescriptor cases[] = {
        descriptorOf(0, 4, MTL::PixelFormatR32Uint),
        descriptorOf(4, 0, MTL::PixelFormatR32Uint),
        descriptorOf(max + 1, 4, MTL::PixelFormatR32Uint),
        descriptorOf(4, max + 1, MTL::PixelFormatR32Uint),
        descriptorOf(4, 4, MTL::PixelFormatInvalid),
    };
    for (const MTL::TextureDescriptor& descriptor : cases)
        EXPECT_FALSE(device()->newTexture(&descriptor)) << descriptor.width() << " x " << descriptor.height();
    EXPECT_FALSE(device()->newTexture(nullptr));
    const MTL::TextureDescriptor largest = descriptorOf(max, 1, MTL::PixelFormatRGBA32Uint);
    EXPECT_TRUE(device()->newTexture(&largest));
}

TEST(MetalTexture, RegionsCopyWithRowPitchesLongerThanTheRow)
{
    const MTL::TextureDescriptor descriptor = descriptorOf(5, 4, MTL::PixelFormatRGBA8Unorm);
    NS::SharedPtr<MTL::Texture> texture = device()->newTexture(&descriptor);

    // A 3 x 2 region at (1, 1) from rows of 20 bytes, of which 12 hold texels.
    std::vector<uint8_t> source(2 * 20, 0xEE);
    // Texel bytes get distinct values, 1 to 12 in row 0 and 13 to 24 in row 1, and the 8 padding
    // bytes of each row stay 0xEE, a value no expected texel holds.
    for (int row = 0; row < 2; ++row)
        for (int byte = 0; byte < 12; ++byte)
            source[row * 20 + byte] = uint8_t(1 + row * 12 + byte);
    // Region(x, y, width, height) places the 3 x 2 block at (1, 1); the pitch of 20 makes the copy
    // skip 8 bytes after each 12-byte row of texels.
    texture->replaceRegion(MTL::Region(1, 1, 3, 2), 0, source.data(), 20);

    std::vector<uint8_t> whole(5 * 4 * 4, 0xAB);
    // Reads the whole 5 x 4 texture with a tight pitch of 5 texels x 4 bytes = 20; texels outside
    // the region must read as zero, so a new managed texture starts cleared.
    texture->getBytes(whole.data(), 5 * 4, MTL::Region(0, 0, 5, 4), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 4; ++c) {
                const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
                // Example: texel (3, 2), component 1 comes from source row 1 at byte 2 x 4 + 1 =
                // 9, so it holds 1 + 12 + 9 = 22.
                const uint8_t expected = inside ? uint8_t(1 + (y - 1) * 12 + (x - 1) * 4 + c) : 0;
                EXPECT_EQ(whole[(y * 5 + x) * 4 + c], expected) << x << "," << y << "," << c;
            }

    // Reading back with a pitch of 32 leaves the bytes past each row alone.
    std::vector<uint8_t> pitched(2 * 32, 0xAB);
    texture->getBytes(pitched.data(), 32, MTL::Region(1, 1, 3, 2), 0);
    for (int row = 0; row < 2; ++row) {
        // Each 12-byte row must equal the texels of the matching source row, without the source's
        // padding.
        EXPECT_EQ(0, std::memcmp(&pitched[row * 32], &source[row * 20], 12));
        EXPECT_EQ(std::vector<uint8_t>(20, 0xAB), std::vector<uint8_t>(&pitched[row * 32 + 12], &pitched[row * 32 + 32]));
    }
}

// A texture over a buffer: what the CPU writes into the buffer, a kernel reads through the texture
// (and a CPU copy into the texture lands in the buffer), rows bytesPerRow apart.
TEST(MetalTexture, TextureOverABufferSharesItsBytes)
{
    constexpr NS::UInteger kOffset = 8;
    constexpr NS::UInteger kPitch = 24;  // 3 texels of 8 bytes, then 0
    // Room for the 8-byte offset plus two 24-byte rows, 56 bytes in all.
    NS::SharedPtr<MTL::Buffer> buffer = device()->newBuffer(kOffset + 2 * kPitch, MTL::ResourceStorageModeShared);
    const MTL::TextureDescriptor descriptor = descriptorOf(3, 2, MTL::PixelFormatRGBA16Unorm);
    NS::SharedPtr<MTL::Texture> texture = buffer->newTexture(&descriptor, kOffset, kPitch);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3u);
    EXPECT_EQ(texture->height(), 2u);

    auto* bytes = static_cast<uint8_t*>(buffer->contents());
    const uint16_t texel[4] = {65535, 0, 32768, 65535};
    // Texel (2, 1) starts at 8 + 24 + 2 x 8 = 48; a plain CPU write there must be visible through
    // the shader view with no copy.
    std::memcpy(bytes + kOffset + kPitch + 2 * 8, texel, sizeof texel);  // (2, 1)
    const texture2d view = texture->shaderView();
    const float4 read = view.read(uint2{2, 1});
    EXPECT_EQ(read.x, 1.0f);
    EXPECT_EQ(read.y, 0.0f);
    // Unorm16 reads divide by 65535, so 32768 reads as 32768/65535, just above 0.5.
    EXPECT_EQ(read.z, 32768.0f / 65535.0f);
    // Texel (0, 0) was never written and the buffer starts zeroed, so its alpha reads 0.
    EXPECT_EQ(view.read(uint2{0, 0}).w, 0.0f);

    const std::vector<uint8_t> row(3 * 8, 0x11);
    // The copy must land at the buffer offset, showing that the texture writes into the buffer's
    // own bytes.
    texture->replaceRegion(MTL::Region(0, 0, 3, 1), 0, row.data(), row.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes + kOffset, bytes + kOffset + 24), row);

    // The texture keeps the buffer's bytes alive.
    buffer = nullptr;
    EXPECT_EQ(texture->shaderView().read(uint2{2, 1}).x, 1.0f);

    // Rows that would end past the buffer, or shorter than a row of texels, make no texture.
    NS::SharedPtr<MTL::Buffer> small = device()->newBuffer(2 * kPitch, MTL::ResourceStorageModeShared);
    EXPECT_TRUE(small->newTexture(&descriptor, 0, kPitch));
    // The small buffer holds 48 bytes: offset 1 would need 49 and pitch 25 would need 50, pitch 23
    // is one byte short of three 8-byte texels, and offset 49 starts past the end.
    EXPECT_FALSE(small->newTexture(&descriptor, 1, kPitch));
    EXPECT_FALSE(small->newTexture(&descriptor, 0, kPitch + 1));
    EXPECT_FALSE(small->newTexture(&descriptor, 0, 3 * 8 - 1));
    EXPECT_FALSE(small->newTexture(&descriptor, 2 * kPitch + 1, kPitch));
    const MTL::TextureDescriptor tooWide = descriptorOf(16385, 1, MTL::PixelFormatRGBA8Unorm);
    // A width of 16385 is refused even though the buffer holds the whole row.
    EXPECT_FALSE(device()->newBuffer(16385 * 4, MTL::ResourceStorageModeShared)->newTexture(&tooWide, 0, 16385 * 4));
}

TEST(MetalTexture, CpuCopiesThatThePlatformForbidsThrow)
{
    const MTL::TextureDescriptor managed = descriptorOf(4, 4, MTL::PixelFormatRGBA16Unorm);
    const MTL::TextureDescriptor privateStorage = descriptorOf(4, 4, MTL::PixelFormatRGBA16Unorm, MTL::StorageModePrivate);
    NS::SharedPtr<MTL::Texture> texture = device()->newTexture(&managed);
    NS::SharedPtr<MTL::Texture> hidden = device()->newTexture(&privateStorage);
    // 4 x 4 texels of 8 bytes need 128 bytes; the 64 spare bytes leave every case below large
    // enough in memory, so each fails only on its named rule.
    std::vector<uint8_t> bytes(4 * 4 * 8 + 64);
    const struct {
        const char* what;
        MTL::Texture* texture;
        MTL::Region region;
        NS::UInteger level;
        NS::UInteger bytesPerRow;
        void* bytes;
    } cases[] = {
        {"private", hidden.get(), MTL::Region(0, 0, 4, 4), 0, 32, bytes.data()},
        {"past the right edge", texture.get(), MTL::Region(1, 0, 4, 4), 0, 32, bytes.data()},
        {"past the bottom", texture.get(), MTL::Region(0, 3, 4, 2), 0, 32, bytes.data()},
        {"origin far outside", texture.get(), MTL::Region(std::numeric_limits<NS::UInteger>::max(), 0, 2, 1), 0, 32, bytes.data()},
        {"short rows", texture.get(), MTL::Region(0, 0, 4, 4), 0, 31, bytes.data()},
        {"mipmap level 1", texture.get(), MTL::Region(0, 0, 2, 2), 1, 32, bytes.data()},
        {"no bytes", texture.get(), MTL::Region(0, 0, 4, 4), 0, 32, nullptr},
    };
    // Both directions of copy must throw for each case: private storage, a region past the right
    // or bottom edge, an origin at the largest NS::UInteger, a pitch of 31 below the 4 x 8 =
    // 32-byte row, a nonzero mipmap level, or a null pointer.
    for (const auto& c : cases) {
        EXPECT_THROW(c.texture->replaceRegion(c.region, c.level, c.bytes, c.bytesPerRow), std::logic_error) << c.what;
        EXPECT_THROW(c.texture->getBytes(c.bytes, c.bytesPerRow, c.region, c.level), std::logic_error) << c.what;
    }
    // The same copy with every rule met does not throw, so the cases above fail only on what they
    // break.
    EXPECT_NO_THROW(texture->getBytes(bytes.data(), 32, MTL::Region(0, 0, 4, 4), 0));
}

// Every stored unorm value reads back as itself over 255 or 65535 in single precision, and
// writing what was read stores the same value again.
TEST(MetalTexels, UnormReadsAreExactAndRoundTrip)
{
    uint8_t bytes[4];
    // The arguments are memory, width, height, bytes per row and format; here one RGBA8 texel in a
    // 4-byte row of a local array.
    const texture2d rgba8(bytes, 1, 1, 4, PixelFormat::RGBA8Unorm);
    for (unsigned v = 0; v <= 255; ++v) {
        std::memset(bytes, int(v), 4);
        const float4 read = rgba8.read(uint2{0, 0});
        // ASSERT stops at the first mismatch, so one wrong conversion does not flood the log over
        // hundreds or tens of thousands of iterations.
        ASSERT_EQ(read.x, float(v) / 255.0f) << v;
        ASSERT_EQ(read.w, float(v) / 255.0f) << v;
        std::memset(bytes, 0, 4);
        rgba8.write(read, uint2{0, 0});
        ASSERT_EQ(bytes[0], v);
        ASSERT_EQ(bytes[3], v);
    }

    uint16_t words[4];
    const texture2d rgba16(reinterpret_cast<uint8_t*>(words), 1, 1, 8, PixelFormat::RGBA16Unorm);
    // Covers all 65536 16-bit values; only component y is cleared and written back, so the round
    // trip is checked on that one channel.
    for (unsigned v = 0; v <= 65535; ++v) {
        words[0] = words[1] = words[2] = words[3] = uint16_t(v);
        const float4 read = rgba16.read(uint2{0, 0});
        ASSERT_EQ(read.y, float(v) / 65535.0f) << v;
        words[1] = 0;
        rgba16.write(read, uint2{0, 0});
        ASSERT_EQ(words[1], v);
    }
}

TEST(MetalTexels, UnormWritesRoundAndClamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float4 value;
        uint16_t rgba8[4];
        uint16_t rgba16[4];
    } cases[] = {
        {{0.0f, 1.0f, 0.5f, nan}, {0, 255, 128, 0}, {0, 65535, 32768, 0}},
        {{-0.0f, -1.0f, 2.0f, 1.0001f}, {0, 0, 255, 255}, {0, 0, 65535, 65535}},
        {{-inf, inf, 0.25f, 0.75f}, {0, 255, 64, 191}, {0, 65535, 16384, 49151}},  // to nearest, not down
        {{1.0f / 512, 3.0f / 512, 1.0f / 131072, 3.0f / 131072}, {0, 1, 0, 0}, {128, 384, 0, 1}},
    };
    // Writes round to nearest, store NaN and negatives as 0 and clamp above 1: 0.5 x 255 = 127.5
    // gives 128, 0.75 x 65535 = 49151.25 gives 49151, and 3/512 x 255 = 1.49 gives 1 while 1/512 x
    // 255 = 0.498 gives 0.
    for (const auto& c : cases) {
        uint8_t bytes[4] = {};
        texture2d(bytes, 1, 1, 4, PixelFormat::RGBA8Unorm).write(c.value, uint2{0, 0});
        uint16_t words[4] = {};
        texture2d(reinterpret_cast<uint8_t*>(words), 1, 1, 8, PixelFormat::RGBA16Unorm).write(c.value, uint2{0, 0});
        for (int i = 0; i < 4; ++i) {
            // The pointer difference gives the case's index for the failure message.
            EXPECT_EQ(bytes[i], c.rgba8[i]) << "rgba8 component " << i << " of case " << (&c - cases);
            EXPECT_EQ(words[i], c.rgba16[i]) << "rgba16 component " << i << " of case " << (&c - cases);
        }
    }
}

TEST(MetalTexels, UintFormatsKeepTheirComponentsAndReadMissingOnesAsZeroAlphaOne)
{
    const struct {
        PixelFormat format;
        uint4 readBack;
    } cases[] = {
        {PixelFormat::R32Uint, {7, 0, 0, 1}},
        {PixelFormat::RG32Uint, {7, 8, 0, 1}},
        {PixelFormat::RGBA32Uint, {7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        uint32_t texel[4] = {};
        // The 16-byte texel fits the widest format, so a narrower format writing past its size
        // would show in the trailing components.
        const texture2d texture(reinterpret_cast<uint8_t*>(texel), 1, 1, 16, c.format);
        texture.write(uint4{7, 8, 9, 10}, uint2{0, 0});
        const uint4 read = texture.read_uint(uint2{0, 0});
        EXPECT_EQ(read.x, c.readBack.x);
        EXPECT_EQ(read.y, c.readBack.y);
        EXPECT_EQ(read.z, c.readBack.z);
        EXPECT_EQ(read.w, c.readBack.w);
        // bytesPerTexel divided by 4 gives the count of 32-bit components the format stores, and
        // every component after those must still be zero.
        const size_t stored = metal::bytesPerTexel(c.format) / 4;
        for (size_t i = stored; i < 4; ++i)
            EXPECT_EQ(texel[i], 0u) << "component " << i << " stored past the format";
    }
}

TEST(MetalTexels, OutsideReadsZeroAndOutsideWritesAreDropped)
{
    // A 2 x 2 view in the corner of a 4 x 4 field of texels: the rest must stay untouched.
    uint32_t field[4 * 4];
    std::fill(std::begin(field), std::end(field), 0xA5A5A5A5u);
    // Width and height 2 with a pitch of 16 bytes, so the view covers the first two texels of the
    // first two rows of the field.
    const texture2d texture(reinterpret_cast<uint8_t*>(field), 2, 2, 4 * 4, PixelFormat::R32Uint);
    // One past each edge, and the largest 32-bit coordinate on each axis.
    const uint2 outside[] = {{2, 0}, {0, 2}, {2, 2}, {0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu}};
    for (const uint2 position : outside) {
        EXPECT_EQ(texture.read_uint(position).x, 0u);
        // Outside reads give alpha 0, unlike the alpha of 1 returned for components a format
        // lacks.
        EXPECT_EQ(texture.read_uint(position).w, 0u);
        texture.write(uint4{1, 1, 1, 1}, position);
    }
    for (uint32_t value : field)
        EXPECT_EQ(value, 0xA5A5A5A5u);
    // The in-range texel (1, 1) still reads the fill, so the view sits over the field's memory.
    EXPECT_EQ(texture.read_uint(uint2{1, 1}).x, 0xA5A5A5A5u);

    // A default-constructed view has no memory behind it and must read alpha 0.
    const texture2d unbound;
    EXPECT_EQ(unbound.read(uint2{0, 0}).w, 0.0f);
}

TEST(MetalAllocationFailure, ChosenRequestsFailInCreationOrder)
{
    const MTL::TextureDescriptor descriptor = descriptorOf(8, 2, MTL::PixelFormatRGBA16Unorm);
    std::vector<MTL::testing::AllocationRequest> seen;
    {
        // The predicate sees each request with a running index from 0 and fails only index 1, the
        // first buffer.
        MTL::testing::ScopedAllocationFailure failure([&](const MTL::testing::AllocationRequest& request) {
            seen.push_back(request);
            return request.index == 1;
        });
        EXPECT_TRUE(device()->newTexture(&descriptor));
        EXPECT_FALSE(device()->newBuffer(64, MTL::ResourceStorageModePrivate));
        EXPECT_TRUE(device()->newBuffer(64, MTL::ResourceStorageModePrivate));
        // requests() counts every request the guard saw, failed or not.
        EXPECT_EQ(failure.requests(), 3u);
    }
    ASSERT_EQ(seen.size(), 3u);
    // Texture requests carry width, height and format; buffer requests carry the length.
    EXPECT_TRUE(seen[0].texture);
    EXPECT_EQ(seen[0].width, 8u);
    EXPECT_EQ(seen[0].height, 2u);
    EXPECT_EQ(seen[0].pixelFormat, MTL::PixelFormatRGBA16Unorm);
    EXPECT_FALSE(seen[1].texture);
    EXPECT_EQ(seen[1].length, 64u);
    EXPECT_EQ(seen[2].index, 2u);
}

TEST(MetalAllocationFailure, InnermostGuardDecidesAndTheOuterComesBack)
{
    const MTL::TextureDescriptor descriptor = descriptorOf(4, 4, MTL::PixelFormatR32Uint);
    {
        // always() makes every request fail while this guard is the innermost.
        MTL::testing::ScopedAllocationFailure outer(MTL::testing::ScopedAllocationFailure::always());
        EXPECT_FALSE(device()->newTexture(&descriptor));
        {
            // The inner guard decides alone and counts from its own start: the texture is index 0
            // and succeeds, the buffer is index 1 and fails.
            MTL::testing::ScopedAllocationFailure inner(MTL::testing::ScopedAllocationFailure::atIndex(1));
            EXPECT_TRUE(device()->newTexture(&descriptor));
            EXPECT_FALSE(device()->newBuffer(4, MTL::ResourceStorageModeShared));
        }
        EXPECT_FALSE(device()->newBuffer(4, MTL::ResourceStorageModeShared));
        // The outer count is 2, from the first texture and the last buffer, so requests made under
        // the inner guard are not counted by it.
        EXPECT_EQ(outer.requests(), 2u);
    }
    // With no guard left, allocations succeed again.
    EXPECT_TRUE(device()->newTexture(&descriptor));
    EXPECT_TRUE(device()->newBuffer(4, MTL::ResourceStorageModeShared));
}

} // namespace
