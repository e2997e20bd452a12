// Damaged coded frames through both decode passes. A frame read from a movie is outside input:
// whatever its tables, offsets and counts say, the passes must stay inside their buffers and
// textures (the runner sizes every one of them exactly, so the address sanitizer sees an overrun),
// and must not read what follows the frame in the buffer.

#include "codec/coded_frame/coded_frame_layout.h"
#include "tests/codec/decode_chain.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace tessaro;
using codec_test::DecodeSettings;

using Words = std::vector<uint32_t>;

const uint32_t kOlderFrame[] = {0xFFFFFFFFu, 0x12345678u, 0x00FF00FFu, 0xDEADBEEFu, 0xFFFFFFFFu, 0x80000001u};

Words validFrame(bool hasAlpha)
{
    codec_test::ChainSettings settings;
    settings.hasAlpha = hasAlpha;
    settings.chromaThreshold = 0.002f;  // a mix of leaf sizes
    const auto encoded = codec_test::encodeFrame(codec_test::makeTestPicture(40, 24, 9), settings);
    return Words(encoded.words().begin(), encoded.words().end());
}

// Decodes the words alone and again with an older frame's words behind them. Both must stay in
// bounds; when the buffer holds the whole frame its word 9 says, they must also give the same
// picture. Returns whether the frame was decoded at all.
bool decodeSafely(const Words& words, uint64_t maxPixels)
{
    DecodeSettings alone;
    alone.maxPixels = maxPixels;
    const auto first = codec_test::decodeFrame(words, alone);
    DecodeSettings behindOlder = alone;
    behindOlder.trailingWords = kOlderFrame;
    const auto second = codec_test::decodeFrame(words, behindOlder);
    EXPECT_EQ(first.has_value(), second.has_value());
    if (!first || !second)
        return false;
    if (words.size() > kHeaderCodedBytes && uint64_t(words[kHeaderCodedBytes]) <= 4 * uint64_t(words.size())) {
        EXPECT_EQ(first->output.texels, second->output.texels) << "read past the frame's own length";
    }
    return true;
}

struct Damage {
    const char* name;
    std::function<void(Words&, const CodedFrameLayout&)> apply;
};

const Damage kDamages[] = {
    {"row table entry far out", [](Words& w, const CodedFrameLayout&) { w[kLumaRowDataOffset + 2] = 0xFFFFFFFFu; }},
    {"row table entry just past the bits",
     [](Words& w, const CodedFrameLayout&) { w[kLumaRowDataOffset + 5] = w[kHeaderLumaBitDataBytes]; }},
    {"chroma offset far out", [](Words& w, const CodedFrameLayout& l) { w[l.chromaOffsetDataOffset + 1] = 0xFFFFFFF0u; }},
    {"chroma offset onto the last word",
     [](Words& w, const CodedFrameLayout& l) { w[l.chromaOffsetDataOffset] = uint32_t(w.size()) - 1 - l.chromaDataOffset; }},
    {"tree word fully split at the end of the chroma data",
     [](Words& w, const CodedFrameLayout& l) {
         const uint32_t last = l.chromaDataOffset + w[kHeaderChromaDataWords] - 3;
         w[l.chromaOffsetDataOffset + l.numChromaBlocks - 1] = last - l.chromaDataOffset;
         w[last] = 0xFFFF0000u;
     }},
    {"alpha start far out", [](Words& w, const CodedFrameLayout& l) { w[l.alphaControlWordOffset + 1] = 0xFFFFFFFEu; }},
    {"every sub-block coded", [](Words& w, const CodedFrameLayout& l) { w[l.alphaControlWordOffset + 2] = 0xAAAAAAAAu; }},
    {"chroma data size huge", [](Words& w, const CodedFrameLayout&) { w[kHeaderChromaDataWords] = 0xFFFFFFFFu; }},
    {"alpha data size huge", [](Words& w, const CodedFrameLayout&) { w[kHeaderAlphaDataWords] = 0x7FFFFFFFu; }},
    {"frame length 0", [](Words& w, const CodedFrameLayout&) { w[kHeaderCodedBytes] = 0; }},
    {"frame length huge", [](Words& w, const CodedFrameLayout&) { w[kHeaderCodedBytes] = 0xFFFFFFFFu; }},
    {"frame length not whole words", [](Words& w, const CodedFrameLayout&) { w[kHeaderCodedBytes] -= 3; }},
    {"truncated to the header", [](Words& w, const CodedFrameLayout&) { w.resize(kHeaderWords); }},
    {"truncated inside the luma bits", [](Words& w, const CodedFrameLayout&) { w.resize(w.size() - 3); }},
    {"luma control words of 64 bits everywhere",
     [](Words& w, const CodedFrameLayout& l) {
         for (uint32_t i = 0; i < l.numLumaBlocks(); ++i)
             w[l.lumaControlDataOffset + i] |= 0xFF000000u;
     }},
    {"smaller picture", [](Words& w, const CodedFrameLayout&) { w[kHeaderWidth] = 3; }},
    {"alpha flag flipped off", [](Words& w, const CodedFrameLayout&) { w[kHeaderChromaDataOffset] = w[kHeaderAlphaControlWordOffset]; }},
};

TEST(DecodeHostileFrames, NamedDamagesStayInBounds)
{
    const Words valid = validFrame(true);
    const auto layout = codedFrameLayout(40, 24, true);
    ASSERT_TRUE(layout);
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        Words words = valid;
        damage.apply(words, *layout);
        EXPECT_TRUE(decodeSafely(words, 40 * 24));
    }
}

TEST(DecodeHostileFrames, RandomDamagesStayInBounds)
{
    std::mt19937 random(20240611u);
    for (bool hasAlpha : {true, false}) {
        const Words valid = validFrame(hasAlpha);
        const auto pick = [&](uint32_t count) { return uint32_t(random() % count); };
        uint32_t decoded = 0;
        const uint32_t rounds = 1500;
        for (uint32_t round = 0; round < rounds; ++round) {
            Words words = valid;
            const uint32_t damages = 1 + pick(3);
            for (uint32_t d = 0; d < damages && !words.empty(); ++d) {
                const uint32_t at = pick(uint32_t(words.size()));
                switch (pick(5)) {
                case 0:  // one bit flipped anywhere
                    words[at] ^= 1u << pick(32);
                    break;
                case 1: {  // a wild value anywhere
                    const uint32_t wild[] = {0, 1, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, uint32_t(random()),
                                             uint32_t(4 * words.size()), uint32_t(words.size())};
                    words[at] = wild[pick(8)];
                    break;
                }
                case 2:  // a wild value in the header or the tables at its start
                    words[pick(std::min<uint32_t>(uint32_t(words.size()), 64))] = uint32_t(random()) >> pick(32);
                    break;
                case 3:  // a count or length a little off
                    words[kHeaderLumaBitDataBytes + pick(4)] += uint32_t(int32_t(pick(17)) - 8);
                    break;
                default:  // fewer words than the frame says
                    words.resize(pick(uint32_t(words.size())));
                    break;
                }
            }
            if (decodeSafely(words, 40 * 24))
                ++decoded;
            if (testing::Test::HasFailure())
                FAIL() << "round " << round << (hasAlpha ? " with alpha" : " without alpha");
        }
        // Most damaged frames still describe a picture that a job would decode.
        EXPECT_GT(decoded, rounds / 2);
    }
}

} // namespace
