/*
 * Checks that a FrameDef's bytes per pixel and channel format follow the format's lowest byte, and
 * that an encoder's bit depth depends on alpha. It also checks how Rational prints and compares.
 */
#include "codec_registration/codec_interfaces.h"
#include "codec_registration/rational.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The lowest byte decides the result: 1, 0, 5 and 0xFF give 4; 2 and 3 give 8; 4 gives 16. The
// higher bytes play no part, as 0x10201 and 0x20101 agree. channelFormat is that lowest byte.
TEST(FrameDef, BytesPerPixelFollowsTheChannelByte)
{
    const struct {
        unsigned format;
        size_t bytesPerPixel;
    } cases[] = {
        {0x10201, 4}, {0x20101, 4}, {0x10202, 8},  {0x20102, 8},  {0x10204, 16},
        {0x20104, 16}, {0x10203, 8}, {0x10200, 4}, {0x10205, 4}, {0x102FF, 4},
    };
    for (const auto& c : cases) {
        const FrameDef def(7, 3, c.format);
        EXPECT_EQ(def.bytesPerPixel(), c.bytesPerPixel) << std::hex << c.format;
        EXPECT_EQ(def.channelFormat(), c.format & 0xFF);
    }
}

// Makes Encoder concrete so that encodedBitDepth can be reached. create gives back nullptr and is
// never called here.
class NullEncoder : public Encoder {
public:
    using Encoder::Encoder;
    std::unique_ptr<EncoderJob> create() override { return nullptr; }
};

TEST(Encoder, BitDepthIs32OnlyWithAlpha)
{
    // Alpha 0 gives 24 bits, and both 1 and 2 give 32.
    for (int alpha : {0, 1, 2}) {
        NullEncoder encoder(std::make_unique<EncoderParametersBase>(FrameDef(2, 2, 0x10202), CodecAlpha(alpha),
                                                                    std::array<char, 4>{'q', 'v', 'x', 'c'}, false,
                                                                    std::array<uint32_t, 2>{0, 0}, 4));
        EXPECT_EQ(encoder.encodedBitDepth(), alpha ? 32 : 24) << alpha;
    }
}

// A value prints as {numerator/denominator}, with the sign on the numerator. != compares member by
// member without reducing, so 1/2 and 2/4 differ.
TEST(Rational, PrintsAndComparesMemberByMember)
{
    const struct {
        Rational value;
        const char* text;
    } prints[] = {{{24, 1}, "{24/1}"}, {{-1, 1}, "{-1/1}"}, {{30000, 1001}, "{30000/1001}"}};
    for (const auto& p : prints) {
        std::ostringstream out;
        out << p.value;
        EXPECT_EQ(out.str(), p.text);
    }
    EXPECT_TRUE((Rational{1, 2} != Rational{2, 4}));
    EXPECT_FALSE((Rational{1, 2} != Rational{1, 2}));
}

} // namespace
