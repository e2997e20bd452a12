// The registry's factories: the Tessaro encoder and decoder, whose jobs need a GPU.

#include "platform/metal/testing_hooks.h"
#include "tests/codec/codec_jobs_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using namespace codec_test;

TEST(CodecFactories, EmptyParametersAreRefused)
{
    const auto registry = CodecRegistry::codec();
    EXPECT_THROW(registry->encoderFactory(nullptr), std::invalid_argument);
    EXPECT_THROW(registry->decoderFactory(nullptr), std::invalid_argument);
}

// The encoder is made before the movie is begun, so a size no job can encode is refused by it, not
// by the first job.
TEST(CodecFactories, EncoderRefusesASizeNoJobCanEncode)
{
    for (const auto& [width, height] : {std::pair{16385u, 16u}, {16u, 16385u}, {0u, 16u}}) {
        try {
            makeEncoder(width, height, 0x10202, 4, kCodecAlphaNone);
            ADD_FAILURE() << width << "x" << height << " was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "frame size not supported by the Tessaro codec") << width << "x" << height;
        }
    }
    EXPECT_NO_THROW(makeEncoder(16384, 1, 0x10202, 4, kCodecAlphaPresent));
}

TEST(CodecFactories, WithoutADeviceNoJobIsMade)
{
    const EncoderPtr encoder = makeEncoder(16, 16, 0x10201, 4, kCodecAlphaPresent);
    const DecoderPtr decoder = makeDecoder(16, 16, 0x10201);
    const MTL::testing::ScopedDevices none({});
    for (const auto& create : {std::function<void()>([&] { encoder->create(); }),
                               std::function<void()>([&] { decoder->create(); })}) {
        try {
            create();
            ADD_FAILURE() << "a job was made";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "No Metal devices found on this system");
        }
    }
}

} // namespace
