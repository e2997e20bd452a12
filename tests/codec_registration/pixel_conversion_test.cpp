/*
 * Checks the conversions between host frames and a working frame of 16-bit RGBA rows stored top
 * row first, using small hand-built frames. hostFrame lays out pixels in padded rows; the tests
 * then compare exact channel values, row order and untouched padding, for each host element type
 * and in both directions. Formats the converters do not handle must throw std::runtime_error and
 * leave the destinations that are checked unchanged.
 */
#include "codec_registration/pixel_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// A host frame of W x H pixels with padded rows, built from per-pixel channel values in memory order.
template <typename T>
std::vector<uint8_t> hostFrame(int width, int height, size_t rowBytes, const std::vector<std::array<T, 4>>& pixels)
{
    // Every byte starts as 0xEE so that padding past the last pixel can be recognised. Pixel (x,
    // y) lands at y * rowBytes + x * 4 * sizeof(T).
    std::vector<uint8_t> bytes(rowBytes * size_t(height), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(bytes.data() + size_t(y) * rowBytes + size_t(x) * sizeof(T) * 4,
                        pixels[size_t(y * width + x)].data(), sizeof(T) * 4);
    return bytes;
}

using Rgba16 = std::array<uint16_t, 4>;

TEST(PixelConversion, Premiere8BitRowsSwapAndChannelsReorder)
{
    // Memory order B G R A, bottom row first.
    const auto host = hostFrame<uint8_t>(2, 2, 12, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, 0, 255}});
    std::vector<uint16_t> out(2 * 2 * 4);
    // Host rows of 12 bytes hold two 4-byte pixels and 4 padding bytes, and output rows of 16
    // bytes hold two pixels of four uint16_t each. An 8-bit value v becomes v * 256, so 255 gives
    // 65280 rather than 65535.
    convertHostFrameTo_RGBA_Top_Left_U16(host.data(), 12, FrameDef(2, 2, 0x10201), out.data(), 16);
    const std::vector<uint16_t> expected = {
        11 * 256, 10 * 256, 9 * 256, 12 * 256, 0, 0, 0, 65280,  // top row = the last row in memory
        3 * 256,  2 * 256,  1 * 256, 4 * 256,  7 * 256, 6 * 256, 5 * 256, 8 * 256,
    };
    EXPECT_EQ(out, expected);
}

struct SinglePixelCase {
    unsigned format;
    std::array<double, 4> hostMemoryOrder;  // channel values as they lie in memory
    Rgba16 expected16;
    std::array<uint8_t, 4> expected8;
};

std::vector<uint8_t> onePixel(unsigned format, const std::array<double, 4>& values)
{
    // The format's low byte picks the element type: 1 gives uint8_t, 2 gives uint16_t, and any
    // other value gives float.
    switch (format & 0xFF) {
    case 1: return hostFrame<uint8_t>(1, 1, 4, {{uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2]), uint8_t(values[3])}});
    case 2:
        return hostFrame<uint16_t>(1, 1, 8, {{uint16_t(values[0]), uint16_t(values[1]), uint16_t(values[2]), uint16_t(values[3])}});
    default:
        return hostFrame<float>(1, 1, 16, {{float(values[0]), float(values[1]), float(values[2]), float(values[3])}});
    }
}

TEST(PixelConversion, ChannelExtremesPerHostFormat)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the first case B G R A = 255, 0, 128, 255 gives R = 128 * 256 = 32768, G = 0, and B and A
    // = 65280; the 8-bit result is 128, 0, 255, 255. For uint16_t hosts 32768 is full scale: 16384
    // gives 16384 * 65535 / 32768 = 32767.5, kept as 32767, and anything above 32768 clamps to
    // 65535. Floats scale 1.0 to 65535 the same way, and NaN comes out as 0.
    const SinglePixelCase cases[] = {
        {0x10201, {255, 0, 128, 255}, {32768, 0, 65280, 65280}, {128, 0, 255, 255}},
        {0x10202, {32768, 16384, 0, 32768}, {0, 32767, 65535, 65535}, {0, 127, 255, 255}},
        {0x10204, {1.0, 0.5, 0.0, 1.0}, {0, 32767, 65535, 65535}, {0, 127, 255, 255}},
        {0x20101, {255, 10, 20, 30}, {2560, 5120, 7680, 65280}, {10, 20, 30, 255}},
        {0x20102, {32768, 1, 0, 16384}, {1, 0, 32767, 65535}, {0, 0, 127, 255}},
        {0x20104, {1.0, 0.5, 0.25, 0.0}, {32767, 16383, 0, 65535}, {127, 63, 0, 255}},
        // Out of the nominal range: clamped, never wrapped.
        {0x20104, {2.0, -1.0, nan, 1e30}, {0, 0, 65535, 65535}, {0, 0, 255, 255}},
        {0x10202, {65535, 40000, 32769, 0}, {65535, 65535, 65535, 0}, {255, 255, 255, 0}},
    };
    // The 0x20101 case shows the other memory order, alpha first: 255, 10, 20, 30 gives R, G, B =
    // 2560, 5120, 7680 and A = 65280.
    for (const auto& c : cases) {
        const auto host = onePixel(c.format, c.hostMemoryOrder);
        Rgba16 out16{};
        convertHostFrameTo_RGBA_Top_Left_U16(host.data(), host.size(), FrameDef(1, 1, c.format), out16.data(), 8);
        EXPECT_EQ(out16, c.expected16) << std::hex << c.format;
        std::array<uint8_t, 4> out8{};
        // The 8-bit results equal the 16-bit ones shifted down by 8 bits: 32767 gives 127, and
        // both 65280 and 65535 give 255.
        convertHostFrameTo_RGBA_Top_Left_U8(host.data(), host.size(), FrameDef(1, 1, c.format), out8.data(), 4);
        EXPECT_EQ(out8, c.expected8) << std::hex << c.format;
    }
}

TEST(PixelConversion, AfterEffectsRowsKeepTheirOrderAndPaddingIsIgnored)
{
    // Host rows of 9 bytes hold one pixel and 5 padding bytes, none of which may reach the output.
    const auto host = hostFrame<uint8_t>(1, 2, 9, {{255, 1, 2, 3}, {255, 4, 5, 6}});
    std::vector<uint8_t> out(2 * 6, 0x55);  // 2 padding bytes per row
    // An output stride of 6 leaves two bytes per row that the conversion must not touch.
    convertHostFrameTo_RGBA_Top_Left_U8(host.data(), 9, FrameDef(1, 2, 0x20101), out.data(), 6);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 255, 0x55, 0x55, 4, 5, 6, 255, 0x55, 0x55}));
}

TEST(PixelConversion, WorkingToPremiereFrame)
{
    // Two rows of one pixel, R G B A; the host frame is bottom-up B G R A.
    const std::vector<uint16_t> work = {65535, 0, 32768, 65535, 0, 256, 65535, 0};
    {
        std::vector<uint8_t> host(2 * 4);
        // Working-to-host divides by 256 for 8-bit hosts (256 gives 1, 32768 gives 128) and halves
        // for 16-bit hosts (65535 gives 32768). The host's first row in memory is the working
        // frame's last row.
        convertRGBA_Top_Left_U16_ToHostFrame(work.data(), host.data(), 4, FrameDef(1, 2, 0x10201));
        EXPECT_EQ(host, (std::vector<uint8_t>{255, 1, 0, 0, 128, 0, 255, 255}));
    }
    {
        std::vector<uint16_t> host(2 * 4);
        convertRGBA_Top_Left_U16_ToHostFrame(work.data(), reinterpret_cast<uint8_t*>(host.data()), 8,
                                             FrameDef(1, 2, 0x10202));
        EXPECT_EQ(host, (std::vector<uint16_t>{32768, 128, 0, 0, 16384, 0, 32768, 32768}));
    }
    {
        std::vector<float> host(2 * 4);
        convertRGBA_Top_Left_U16_ToHostFrame(work.data(), reinterpret_cast<uint8_t*>(host.data()), 16,
                                             FrameDef(1, 2, 0x10204));
        EXPECT_EQ(host[2], 0.0f);
        // Float output is v / 65535, so 32768 is not exactly 0.5.
        EXPECT_FLOAT_EQ(host[4], float(32768.0 / 65535.0));
        EXPECT_EQ(host[6], 1.0f);
        EXPECT_EQ(host[7], 1.0f);
    }
}

TEST(PixelConversion, WiderDestinationRowsLeaveTheirTailUntouched)
{
    const std::vector<uint16_t> work = {65535, 65535, 65535, 65535};
    std::vector<uint8_t> host(6, 0x77);
    // Only the first 4 of the 6 row bytes are written, and the 0x77 tail stays.
    convertRGBA_Top_Left_U16_ToHostFrame(work.data(), host.data(), 6, FrameDef(1, 1, 0x10201));
    EXPECT_EQ(host, (std::vector<uint8_t>{255, 255, 255, 255, 0x77, 0x77}));
}

TEST(PixelConversion, UnhandledFormatsThrowBeforeWriting)
{
    std::vector<uint8_t> src(64, 1);
    // Both host-to-working paths must throw for each of these formats.
    for (unsigned format : {0u, 0x10203u, 0x20103u, 0x30201u}) {
        std::vector<uint16_t> dst16(4, 9);
        EXPECT_THROW(convertHostFrameTo_RGBA_Top_Left_U16(src.data(), 16, FrameDef(1, 1, format), dst16.data(), 8),
                     std::runtime_error);
        std::vector<uint8_t> dst8(4, 9);
        EXPECT_THROW(convertHostFrameTo_RGBA_Top_Left_U8(src.data(), 16, FrameDef(1, 1, format), dst8.data(), 4),
                     std::runtime_error);
        // Only the 8-bit destination is compared afterwards, and it must still hold its 9s.
        EXPECT_EQ(dst8, std::vector<uint8_t>(4, 9));
    }
    const std::vector<uint16_t> work(4, 0);
    // Writing back rejects these formats with this exact message, even those the tests above read
    // successfully, and the host bytes must stay as they were.
    for (unsigned format : {0x20101u, 0x20102u, 0x20104u, 0u}) {
        std::vector<uint8_t> host(16, 9);
        try {
            convertRGBA_Top_Left_U16_ToHostFrame(work.data(), host.data(), 16, FrameDef(1, 1, format));
            ADD_FAILURE() << "no exception for " << std::hex << format;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "unhandled host format");
        }
        EXPECT_EQ(host, std::vector<uint8_t>(16, 9));
    }
}

} // namespace
