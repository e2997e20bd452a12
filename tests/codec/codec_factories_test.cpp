// The registry's factories: the Tessaro encoder and decoder, whose jobs need a GPU.

#include "platform/metal/testing_hooks.h"
#include "tests/codec/codec_jobs_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace codec_test;

TEST(CodecFactories, EmptyParametersAreRefused)
{
    const auto registry = CodecRegistry::codec();
    EXPECT_THROW(registry->encoderFactory(nullptr), std::invalid_argument);
    EXPECT_THROW(registry->decoderFactory(nullptr), std::invalid_argument);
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
