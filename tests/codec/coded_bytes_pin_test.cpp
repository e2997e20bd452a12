// Pins the codec's output: a fixed set of pictures encodes, at every quality, to coded frames whose
// hashes are written down below, and those frames decode to 16-bit pictures whose hashes are
// written down too. Any change to the kernels, the pass chain or the compute platform that moves
// one output byte fails here, whether the work runs on every core or on one.
//
// When a hash here must change because the format itself changed, the failure message prints the
// new table row.

#include "codec/kernels/decode_pixels.h"
#include "codec/processor/tessaro_processor.h"
#include "tests/codec/decode_chain.h"
#include "tests/codec/encode_chain.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace codec_test;

uint64_t fnv1a(const uint8_t* bytes, size_t length)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

uint32_t mixBits(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x9E3779B1u ^ (y + seed) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Smooth ramps in every channel, alpha rising to the right.
Picture gradient(uint32_t width, uint32_t height)
{
    return makePicture(width, height, [=](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)),
                uint8_t((x + y) * 255 / (width + height - 2)), uint8_t(64 + x * 191 / (width - 1))};
    });
}

// Fine noise over a texture of slow waves; alpha noisy too.
Picture texture(uint32_t width, uint32_t height)
{
    return makePicture(width, height, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        const uint32_t n = mixBits(x, y, 11);
        const uint32_t wave = ((x * 7 + y * 3) % 64) * 2;
        return {uint8_t(wave + (n & 63)), uint8_t(255 - wave - ((n >> 8) & 31)), uint8_t((n >> 16) & 0xFF),
                uint8_t(n >> 24)};
    });
}

// Saturated rectangles with hard edges at odd positions; alpha ramps down the picture, with fully
// transparent and fully opaque bands.
Picture hardEdges(uint32_t width, uint32_t height)
{
    return makePicture(width, height, [=](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        static const std::array<uint8_t, 3> kColours[] = {
            {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {0, 0, 0}, {255, 255, 255}};
        const auto& colour = kColours[(x / 13 + 3 * (y / 9)) % 8];
        const uint32_t band = y * 4 / height;
        const uint8_t alpha = band == 0 ? 0 : band == 3 ? 255 : uint8_t(y * 255 / (height - 1));
        return {colour[0], colour[1], colour[2], alpha};
    });
}

struct PinnedPicture {
    const char* name;
    Picture (*make)();
};

const PinnedPicture kPictures[] = {
    {"gradient 640x360", [] { return gradient(640, 360); }},
    {"texture 512x288", [] { return texture(512, 288); }},
    {"hard edges 333x200", [] { return hardEdges(333, 200); }},
    {"mixed 257x131", [] { return makeTestPicture(257, 131, 3); }},
    {"mixed 1920x1080", [] { return makeTestPicture(1920, 1080, 7); }},
};

// 16-bit input: the 8-bit picture widened, with low bits of its own.
std::vector<uint8_t> widened(const Picture& picture)
{
    std::vector<uint8_t> rgba16(picture.rgba.size() * 2);
    for (size_t i = 0; i < picture.rgba.size(); ++i) {
        const uint16_t value = uint16_t(picture.rgba[i] * 257 ^ (mixBits(uint32_t(i), 0, 5) & 0x7F));
        std::memcpy(&rgba16[2 * i], &value, 2);
    }
    return rgba16;
}

// 8-bit input in rows of 16 bytes per pixel, the rest of each row filled with noise.
std::vector<uint8_t> paddedRows(const Picture& picture)
{
    std::vector<uint8_t> rows(picture.rgba.size() * 4);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(mixBits(uint32_t(i), 1, 9));
    const size_t rowBytes = size_t(picture.width) * 4;
    for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(&rows[y * rowBytes * 4], &picture.rgba[y * rowBytes], rowBytes);
    return rows;
}

struct Pin {
    const char* picture;
    uint32_t bytesPerPixel;
    bool hasAlpha;
    uint32_t quality;
    uint64_t coded;    // FNV-1a of the coded frame
    uint64_t decoded;  // FNV-1a of the decoded RGBA16 picture
};

// clang-format off
const Pin kPins[] = {
    {"gradient 640x360", 4, true, 1, 0x9eb3d3254a9336b2ull, 0xc37dce169b9202d7ull},
    {"gradient 640x360", 4, true, 2, 0x9eb3d3254a9336b2ull, 0xc37dce169b9202d7ull},
    {"gradient 640x360", 4, true, 3, 0xf6d42e00335d8d5eull, 0x280c68140e1d564bull},
    {"gradient 640x360", 4, true, 4, 0x096d766847173d24ull, 0x21db905218ecf059ull},
    {"gradient 640x360", 4, true, 5, 0x2527e7569d3b340bull, 0xbf56e0a7ffaf3a8full},
    {"gradient 640x360", 4, false, 4, 0x3810d377bf144c39ull, 0xb951692ea5a73d99ull},
    {"texture 512x288", 4, true, 1, 0x63a5803b79c59333ull, 0xf57e2224443f3967ull},
    {"texture 512x288", 4, true, 2, 0x4b9c0a2a61dea58aull, 0x281bf713fc28656bull},
    {"texture 512x288", 4, true, 3, 0x91a75444c72ae43cull, 0x3f3c126a0a8ec315ull},
    {"texture 512x288", 4, true, 4, 0xb9a55ecc06844952ull, 0xaf22555ed8a9e7f3ull},
    {"texture 512x288", 4, true, 5, 0x7778ebea0650a38eull, 0x25b448ea9e5841ddull},
    {"texture 512x288", 4, false, 4, 0x752dfeed132d553full, 0x9a00b0b6add8492dull},
    {"hard edges 333x200", 4, true, 1, 0x0d8db58856077d91ull, 0x34b668af3b60cbafull},
    {"hard edges 333x200", 4, true, 2, 0xbd4e075cc945a840ull, 0x63d523e08793e3e1ull},
    {"hard edges 333x200", 4, true, 3, 0xe504498a3ebd532full, 0xb94c87581d23dda1ull},
    {"hard edges 333x200", 4, true, 4, 0x1591a14999ea187dull, 0x0e2689df039ffe3bull},
    {"hard edges 333x200", 4, true, 5, 0x9d927292cccb6dceull, 0x8e024b5a9e9c71d3ull},
    {"hard edges 333x200", 4, false, 4, 0x0c691e4cf7e04f86ull, 0xd7370a38f50bde77ull},
    {"mixed 257x131", 4, true, 1, 0x25fe1689e2151b64ull, 0x6a94d0f3c9c5bb8full},
    {"mixed 257x131", 4, true, 2, 0x43291299a0691ab4ull, 0xddeb8404525f8b99ull},
    {"mixed 257x131", 4, true, 3, 0xa5e6ef17d8114e26ull, 0x38fa30482f5eb33full},
    {"mixed 257x131", 4, true, 4, 0x6a5047a760676abbull, 0x4bcd89351a19e549ull},
    {"mixed 257x131", 4, true, 5, 0xf103d139e468dd24ull, 0x27505da3f89f7f4bull},
    {"mixed 257x131", 4, false, 4, 0xafa7571312b3f6e0ull, 0x65c95160a31d2917ull},
    {"mixed 1920x1080", 4, true, 1, 0x5b9ae02e9bfbe6e2ull, 0xfa705d0c4237b753ull},
    {"mixed 1920x1080", 4, true, 2, 0xc909a15bd92ea525ull, 0xb29e726720d1535full},
    {"mixed 1920x1080", 4, true, 3, 0xc1b0b8938a1827faull, 0x0e3331a7dcc01779ull},
    {"mixed 1920x1080", 4, true, 4, 0x6e5854ce70e7294dull, 0xc46420332d154083ull},
    {"mixed 1920x1080", 4, true, 5, 0xf22540351ec0abf0ull, 0xe9d3354509567e7bull},
    {"mixed 1920x1080", 4, false, 4, 0x53a3416b4c383c89ull, 0xab43b623113ced07ull},
    {"gradient 640x360", 8, true, 4, 0x2cb32d10ebb161b8ull, 0xa4e9ba5c5235614bull},
    {"mixed 257x131", 8, true, 2, 0x1efe4e4a37049cd2ull, 0x4b31660713173783ull},
    {"mixed 257x131", 8, false, 5, 0xfdcb008341475ed4ull, 0xdff0b9ede78ca7a5ull},
    {"texture 512x288", 16, true, 4, 0xb9a55ecc06844952ull, 0xaf22555ed8a9e7f3ull},
};
// clang-format on

const PinnedPicture& pictureNamed(const std::string& name)
{
    for (const PinnedPicture& picture : kPictures)
        if (name == picture.name)
            return picture;
    throw std::runtime_error("no picture " + name);
}

class CodedBytesPin : public testing::TestWithParam<bool> {};

// Every pinned frame through one processor, as an export worker would make them one after another.
TEST_P(CodedBytesPin, EveryPictureAtEveryQualityKeepsItsBytes)
{
    const bool oneThread = GetParam();
    std::unique_ptr<tbb::global_control> limit;
    if (oneThread)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);

    tessaro::TessaroProcessor processor;
    std::string mismatches;
    std::string currentName;
    Picture picture;
    for (const Pin& pin : kPins) {
        if (currentName != pin.picture) {
            currentName = pin.picture;
            picture = pictureNamed(currentName).make();
        }
        const std::vector<uint8_t> input = pin.bytesPerPixel == 8    ? widened(picture)
                                           : pin.bytesPerPixel == 16 ? paddedRows(picture)
                                                                     : picture.rgba;
        const auto attributes =
            frameAttributes(picture.width, picture.height, pin.bytesPerPixel, pin.quality, pin.hasAlpha);
        const std::vector<uint8_t> coded = encodeWith(processor, input, attributes);
        ASSERT_FALSE(coded.empty()) << pin.picture;

        std::vector<uint32_t> words(coded.size() / 4);
        std::memcpy(words.data(), coded.data(), words.size() * 4);
        DecodeSettings settings;
        settings.order = oneThread ? GroupOrder::Forward : GroupOrder::Parallel;
        const std::optional<DecodedFrame> decoded = decodeFrame(words, settings);
        ASSERT_TRUE(decoded) << pin.picture;

        const uint64_t codedHash = fnv1a(coded.data(), coded.size());
        const uint64_t decodedHash = fnv1a(decoded->output.texels.data(), decoded->output.texels.size());
        if (codedHash != pin.coded || decodedHash != pin.decoded) {
            char row[256];
            std::snprintf(row, sizeof row, "    {\"%s\", %u, %s, %u, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n",
                          pin.picture, pin.bytesPerPixel, pin.hasAlpha ? "true" : "false", pin.quality, codedHash,
                          decodedHash);
            mismatches += row;
        }
    }
    EXPECT_TRUE(mismatches.empty()) << "frames that changed, as they are now:\n" << mismatches;
}

// The decoder stores channels by their 8-bit step, four at a time, instead of rounding to a float
// and converting that; the two must agree on every value, the steps' edges above all, in every lane.
TEST(StoredValues, EqualTheTextureStoreOfTheRoundedChannel)
{
    std::vector<float> values = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 0.0f, -0.0f};
    for (int k = -3; k <= 259; ++k) {
        float edge = (float(k) - 0.5f) / 255.0f;
        for (int i = 0; i < 6; ++i)
            edge = std::nextafter(edge, -10.0f);
        for (int i = 0; i < 12; ++i) {
            values.push_back(edge);
            edge = std::nextafter(edge, 10.0f);
        }
        values.push_back(float(k) / 255.0f);
    }
    uint16_t texels[4] = {};
    const metal::texture2d texel(reinterpret_cast<uint8_t*>(texels), 1, 1, 8, metal::PixelFormat::RGBA16Unorm);
    for (size_t i = 0; i < values.size(); ++i) {
        const float value = values[i];
        texel.write(metal::float4{tessaro::kernels::decode::roundTo8Bits(value), 0.0f, 0.0f, 0.0f},
                    metal::uint2{0, 0});
        // Each value takes its turn in each lane, beside its neighbours in the list.
        const size_t lane = i % 4;
        tessaro::kernels::Float4 lanes;
        for (size_t l = 0; l < 4; ++l)
            lanes[l] = values[(i - lane + l) % values.size()];
        const tessaro::kernels::Int4 stored = tessaro::kernels::decode::storedValues(lanes);
        ASSERT_EQ(stored[lane], texels[0]) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, CodedBytesPin, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "OneThread" : "AllThreads"; });

} // namespace
