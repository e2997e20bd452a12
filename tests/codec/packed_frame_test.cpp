// The packed frame's header, the sizes an encoder job works with, and the unpackers behind them.

#include "codec/jobs/frame_unpacking.h"
#include "codec/jobs/packed_frame.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace tessaro;

// The 16 bytes are the magic and three 32-bit words, least significant byte first: unpacked size,
// packed size and packing kind, where kPackingStored is written as 2; reading them back gives each
// field again.
TEST(PackedFrame, HeaderIsFourLittleEndianWordsBehindTheMagic1XVQ)
{
    EncodedFrameHeader header;
    header.unpackedSize = 0x01020304;
    header.packedSize = 0xA0B0C0D0;
    header.packingKind = kPackingStored;
    uint8_t bytes[kEncodedFrameHeaderBytes];
    writeEncodedFrameHeader(header, bytes);
    const uint8_t expected[] = {'1', 'X', 'V', 'Q', 4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0, 2, 0, 0, 0};
    EXPECT_EQ(std::string(bytes, bytes + 16), std::string(expected, expected + 16));
    const EncodedFrameHeader read = readEncodedFrameHeader(bytes);
    EXPECT_EQ(read.magic, kEncodedFrameMagic);
    EXPECT_EQ(read.unpackedSize, header.unpackedSize);
    EXPECT_EQ(read.packedSize, header.packedSize);
    EXPECT_EQ(read.packingKind, header.packingKind);
}

TEST(PackedFrame, BufferSizesHoldThePictureOrTheLargestCodedFrame)
{
    const struct {
        unsigned width, height;
        unsigned unpacked, packed;
    } sizes[] = {
        {1920, 1080, 8294400, 8326959},  // the picture: 4 bytes a pixel
        {8, 8, 416, 449},                // the coded frame's bound with alpha beats 256 bytes
        {1, 1, 388, 421},
    };
    // Each size is tried with and without alpha and at two qualities, and must give the same two
    // numbers every time; 1920 x 1080 x 4 = 8294400.
    for (const auto& s : sizes) {
        for (bool alpha : {false, true})
            for (int quality : {1, 5}) {
                unsigned unpacked = 0;
                unsigned packed = 0;
                TessaroCompressGetBufferSizes(s.width, s.height, alpha, quality, 0, unpacked, packed, true);
                EXPECT_EQ(unpacked, s.unpacked) << s.width << "x" << s.height;
                EXPECT_EQ(packed, s.packed) << s.width << "x" << s.height;
            }
    }
}

TEST(PackedFrame, SizesTheCodecCannotCarryAreRefused)
{
    // Zero sides, a side of 16385, and sizes far past that are refused both by
    // unpackedFrameCapacity and by TessaroCompressGetBufferSizes, which throws.
    for (const auto& [width, height] : {std::pair{0u, 10u}, {10u, 0u}, {16385u, 16u}, {16u, 16385u}, {65536u, 65536u},
                                    {0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        unsigned unpacked = 7;
        unsigned packed = 7;
        EXPECT_EQ(unpackedFrameCapacity(width, height), std::nullopt);
        try {
            TessaroCompressGetBufferSizes(width, height, true, 4, 0, unpacked, packed, true);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << width << "x" << height << " accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "frame size not supported by the Tessaro codec");
        }
    }
}

// Sizes that the payload cannot hold are answered without reading or writing a byte (the address
// sanitizer would see it): the buffers here are far smaller than the sizes claimed.
TEST(PackedFrame, UnpackersTouchNothingBeyondTheSizesTheyAreGiven)
{
    // One LZF literal run: 0x02 counts three bytes, 'abc'.
    const uint8_t payload[4] = {0x02, 'a', 'b', 'c'};
    uint8_t out[8] = {};
    // Sizes past INT_MAX on either side give 0.
    EXPECT_EQ(unpackFramePayload(kPackingLZ4, payload, uint32_t(INT_MAX) + 1, out, sizeof out), 0);
    EXPECT_EQ(unpackFramePayload(kPackingLZ4, payload, sizeof payload, out, uint32_t(INT_MAX) + 1), 0);
    // A null output with zero room gives 0 for each packing.
    EXPECT_EQ(unpackFramePayload(kPackingLZ4, payload, sizeof payload, nullptr, 0), 0);
    EXPECT_EQ(unpackFramePayload(kPackingLZF, payload, sizeof payload, nullptr, 0), 0);
    EXPECT_EQ(unpackFramePayload(kPackingStored, payload, 0, nullptr, 0), 0);
    // Three bytes of room take the whole literal.
    EXPECT_EQ(unpackFramePayload(kPackingLZF, payload, sizeof payload, out, 3), 3);
    EXPECT_EQ(std::string(out, out + 3), "abc");
    // A stored payload answers with its own size, 4, when the room is only 2.
    EXPECT_EQ(unpackFramePayload(kPackingStored, payload, sizeof payload, out, 2), int64_t(sizeof payload));
    // A packing kind of 3 gives 0.
    EXPECT_EQ(unpackFramePayload(3, payload, sizeof payload, out, sizeof out), 0);
}

} // namespace
