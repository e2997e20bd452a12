// The host lays out every 8-bit channel value on its 16-bit scale, in B G R A order, rows from the
// bottom up, and leaves the padding at the end of each row alone.

#include "hosts/premiere/frame_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kPadding = 16;
constexpr char kUntouched = 0x5a;

uint16_t onSixteenBitScale(unsigned v)
{
    return uint16_t((v * 32768u + 127u) / 255u);
}

// Pixel x of row y: every channel value appears in each channel, at odd and even positions.
uint8_t channel(int x, int y, int c)
{
    return uint8_t(x * 3 + y * 7 + c * 64);
}

TEST(FrameLayout, EveryValueOfEveryChannelLaidOutBottomUp)
{
    for (const prPixelFormat format : {kPrPixelFormat_BGRA_4444_8u, kPrPixelFormat_BGRA_4444_16u}) {
        const bool sixteen = format == kPrPixelFormat_BGRA_4444_16u;
        // Widths with and without a pixel left over from whole groups of pixels.
        for (const int width : {1, 255, 256}) {
            SCOPED_TRACE(testing::Message() << "width " << width << (sixteen ? " 16-bit" : " 8-bit"));
            constexpr int kHeight = 3;
            std::vector<uint8_t> rgba(size_t(width) * kHeight * 4);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c)
                        rgba[(size_t(y) * width + x) * 4 + c] = channel(x, y, c);
            const int32_t rowBytes = width * (sixteen ? 8 : 4) + kPadding;
            std::vector<char> host(size_t(rowBytes) * kHeight, kUntouched);
            ASSERT_TRUE(premiere_host::layOutPicture(rgba.data(), width, kHeight, format, host.data(), rowBytes));

            int wrong = 0;
            for (int y = 0; y < kHeight; ++y) {
                const char* row = host.data() + size_t(kHeight - 1 - y) * rowBytes;
                for (int x = 0; x < width; ++x) {
                    const int fromRgba[4] = {2, 1, 0, 3};
                    for (int c = 0; c < 4; ++c) {
                        const uint8_t value = channel(x, y, fromRgba[c]);
                        if (sixteen) {
                            uint16_t laidOut;
                            std::memcpy(&laidOut, row + 8 * x + 2 * c, 2);
                            wrong += laidOut != onSixteenBitScale(value);
                        } else {
                            wrong += uint8_t(row[4 * x + c]) != value;
                        }
                    }
                }
                for (int p = rowBytes - kPadding; p < rowBytes; ++p)
                    wrong += row[p] != kUntouched;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    std::vector<char> unused(64);
    EXPECT_FALSE(premiere_host::layOutPicture(nullptr, 1, 1, prPixelFormat(0), unused.data(), 64));
}

} // namespace
