// The fast host-layout copies against the framework core's converters: the same bytes for every
// channel value, every host format they take, odd widths and padded rows; the float formats are
// left to the converters.

#include "codec/jobs/host_layout.h"
#include "codec_registration/pixel_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using tessaro::copyHostFrameToWorking;
using tessaro::copyWorkingToHostFrame;

// Channel values stepping through the whole range in each of the four channel positions: every
// value once there are as many pixels as values.
template <typename Channel>
std::vector<Channel> everyValue(size_t count, uint32_t step)
{
    // Value is (i / 4) * step + (i % 4) * 12345, truncated to the channel type. An odd step such
    // as 40503 cycles through all 65536 16-bit values over 65536 pixels, which 16384 x 4 gives.
    // Step 5 does the same for 8 bits over 256 pixels.
    std::vector<Channel> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = Channel((i / 4) * step + (i % 4) * 12345u);
    return values;
}

struct Size {
    int width, height;
};
// The last has a pixel for every 16-bit value.
constexpr Size kSizes[] = {{1, 1}, {7, 3}, {33, 70}, {16384, 4}};

TEST(HostLayout, HostFramesToTheWorkingLayoutAsTheConverters)
{
    const unsigned formats[] = {kHostFormatPremiere8, kHostFormatPremiere16, kHostFormatAfterEffects8,
                                kHostFormatAfterEffects16};
    for (const Size size : kSizes)
        for (const unsigned format : formats)
            for (const bool sixteenBit : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " format " << std::hex << format
                                                << (sixteenBit ? " to 16 bits" : " to 8 bits"));
                const FrameDef def(size.width, size.height, format);
                // Twelve padding bytes per row check that row stride, not width, is used to step
                // between rows.
                const size_t hostRowBytes = def.bytesPerPixel() * size_t(size.width) + 12;  // padded rows
                std::vector<uint8_t> host;
                // Formats whose low byte is 2 are filled with 16-bit values and the rest with
                // bytes.
                if ((format & 0xFF) == 2) {
                    const auto values = everyValue<uint16_t>(hostRowBytes / 2 * size_t(size.height), 40503);
                    host.resize(values.size() * 2);
                    std::memcpy(host.data(), values.data(), host.size());
                } else {
                    host = everyValue<uint8_t>(hostRowBytes * size_t(size.height), 5);
                }
                // Four or eight bytes per working pixel plus four bytes of padding.
                const size_t workRowBytes = size_t(size.width) * (sixteenBit ? 8 : 4) + 4;
                // Both buffers start filled with 0xAB, so padding either side writes and the other
                // does not shows up as a difference.
                std::vector<uint8_t> expected(workRowBytes * size_t(size.height), 0xAB);
                std::vector<uint8_t> actual = expected;
                if (sixteenBit)
                    convertHostFrameTo_RGBA_Top_Left_U16(host.data(), hostRowBytes, def,
                                                         reinterpret_cast<uint16_t*>(expected.data()), workRowBytes);
                else
                    convertHostFrameTo_RGBA_Top_Left_U8(host.data(), hostRowBytes, def, expected.data(), workRowBytes);
                // The fast copy must accept each of these formats, or the comparison would be
                // against untouched bytes.
                ASSERT_TRUE(copyHostFrameToWorking(host.data(), hostRowBytes, def, actual.data(), workRowBytes,
                                                   sixteenBit));
                EXPECT_EQ(actual, expected);
            }
}

TEST(HostLayout, WorkingLayoutToPremiereFramesAsTheConverter)
{
    for (const Size size : kSizes)
        for (const unsigned format : {kHostFormatPremiere8, kHostFormatPremiere16}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " format " << std::hex << format);
            const FrameDef def(size.width, size.height, format);
            // Four 16-bit channels per pixel in the working layout.
            const auto picture = everyValue<uint16_t>(size_t(size.width) * size_t(size.height) * 4, 40503);
            const size_t hostRowBytes = def.bytesPerPixel() * size_t(size.width) + 8;
            std::vector<uint8_t> expected(hostRowBytes * size_t(size.height), 0xCD);
            std::vector<uint8_t> actual = expected;
            convertRGBA_Top_Left_U16_ToHostFrame(picture.data(), expected.data(), hostRowBytes, def);
            ASSERT_TRUE(copyWorkingToHostFrame(picture.data(), actual.data(), hostRowBytes, def));
            EXPECT_EQ(actual, expected);
        }
}

TEST(HostLayout, FloatAndUnknownFormatsAreLeftToTheConverters)
{
    std::vector<uint8_t> host(64, 1), work(64, 2);
    const std::vector<uint8_t> untouched = work;
    // Float formats, two other format values and zero must all be refused for both working depths.
    for (const unsigned format : {kHostFormatPremiereFloat, kHostFormatAfterEffectsFloat, 0x10203u, 0x30101u, 0u}) {
        const FrameDef def(2, 2, format);
        EXPECT_FALSE(copyHostFrameToWorking(host.data(), 16, def, work.data(), 16, false)) << format;
        EXPECT_FALSE(copyHostFrameToWorking(host.data(), 16, def, work.data(), 16, true)) << format;
    }
    for (const unsigned format : {kHostFormatPremiereFloat, kHostFormatAfterEffects8, kHostFormatAfterEffects16})
        EXPECT_FALSE(copyWorkingToHostFrame(reinterpret_cast<const uint16_t*>(host.data()), work.data(), 16,
                                            FrameDef(2, 2, format)))
            << format;
    // Refused copies must leave the destination as it was.
    EXPECT_EQ(work, untouched);
}

} // namespace
