// The encoder job: the samples it writes, the host format of one frame, and the pooled buffer it
// holds for each frame, given back on every path.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/jobs/buffer_cache.h"
#include "codec/jobs/packed_frame.h"
#include "platform/metal/testing_hooks.h"
#include "tests/codec/codec_jobs_support.h"
#include "tests/support/runtime_error_of.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace codec_test;
using tessaro::g_bufCache;

constexpr uint32_t kEncodeWidth = 40;
constexpr uint32_t kEncodeHeight = 24;

std::string encodeFailure(EncoderJob& job)
{
    return test_support::runtimeErrorOf([&] {
        EncodeOutput out;
        job.encode(out);
    });
}

TEST(EncoderJob, SamplesCarryTheHeaderAndAnAlphaLayerWhateverTheAlphaSetting)
{
    const Picture picture = makeTestPicture(kEncodeWidth, kEncodeHeight);
    for (CodecAlpha alpha : {kCodecAlphaNone, kCodecAlphaPresent}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        const std::vector<uint8_t> sample = encodeSample(picture, 0x10201, 3, alpha);
        ASSERT_GE(sample.size(), 16u);
        EXPECT_EQ(std::string(sample.begin(), sample.begin() + 4), "1XVQ");
        const tessaro::EncodedFrameHeader header = tessaro::readEncodedFrameHeader(sample.data());
        EXPECT_EQ(header.packingKind, 1u);
        EXPECT_EQ(sample.size(), 16u + header.packedSize);
        const std::vector<uint8_t> coded = codedFrameOf(sample);
        EXPECT_EQ(header.unpackedSize, codedWord(coded, tessaro::kHeaderCodedBytes));
        EXPECT_NE(codedWord(coded, tessaro::kHeaderChromaDataOffset),
                  codedWord(coded, tessaro::kHeaderAlphaControlWordOffset));
    }
}

// A job without alpha codes the alpha layer fully opaque and leaves the rest of the frame alone: its
// samples are those of a job with alpha given the same picture made opaque, in every host format.
TEST(EncoderJob, WithoutAlphaTheLayerIsOpaqueWhateverThePicturesAlpha)
{
    const Picture picture = makeTestPicture(kEncodeWidth, kEncodeHeight);
    Picture opaque = picture;
    for (size_t i = 3; i < opaque.rgba.size(); i += 4)
        opaque.rgba[i] = 255;
    for (unsigned format : kEncodeHostFormats) {
        SCOPED_TRACE("host format " + std::to_string(format));
        EXPECT_EQ(encodeSample(picture, format, 4, kCodecAlphaNone),
                  encodeSample(opaque, format, 4, kCodecAlphaPresent));
    }
}

// An encoder of 8-bit frames given one frame in 16-bit channels reads that frame as 16-bit.
TEST(EncoderJob, HostFormatOfOneFrameOverridesTheEncoders)
{
    const Picture picture = makeTestPicture(kEncodeWidth, kEncodeHeight);
    const EncoderPtr encoder = makeEncoder(kEncodeWidth, kEncodeHeight, 0x20101, 4, kCodecAlphaPresent);
    const auto job = encoder->create();
    const std::vector<uint8_t> asEncoders = encodeSample(*job, picture, 0x20101);
    const std::vector<uint8_t> overridden = encodeSample(*job, picture, 0x20102, 0x20102);
    const auto decoder = makeDecoder(kEncodeWidth, kEncodeHeight, 0x10201)->create();
    const auto expected = decodeSample(*decoder, asEncoders, kEncodeWidth, kEncodeHeight, 0x10201);
    // 16-bit channels reach the 8-bit picture truncated, at most one step below.
    EXPECT_GT(psnr(expected, decodeSample(*decoder, overridden, kEncodeWidth, kEncodeHeight, 0x10201), 0, 3), 35);
}

TEST(EncoderJob, PooledBufferGoesBackWhenAConversionOrTheProcessorThrows)
{
    const Picture picture = makeTestPicture(kEncodeWidth, kEncodeHeight);
    const EncoderPtr encoder = makeEncoder(kEncodeWidth, kEncodeHeight, 0x10201, 0, kCodecAlphaPresent);  // no quality 0
    auto job = encoder->create();
    const size_t entries = g_bufCache.entries();

    copyIn(*job, picture, 0x10201);
    EXPECT_EQ(g_bufCache.entriesInUse(), 1u);
    EXPECT_EQ(encodeFailure(*job), "unknown quality setting");
    EXPECT_EQ(g_bufCache.entriesInUse(), 0u);

    const HostFrame frame = hostFrameOf(picture, 0x10201);
    EXPECT_THROW(job->copyExternalToLocal(frame.bytes.data(), frame.rowBytes, 0x10203), std::runtime_error);
    EXPECT_EQ(g_bufCache.entriesInUse(), 0u);

    // A frame copied in twice holds one buffer; a job that goes before encoding gives it back.
    copyIn(*job, picture, 0x10201);
    copyIn(*job, picture, 0x10201);
    EXPECT_EQ(g_bufCache.entriesInUse(), 1u);
    job.reset();
    EXPECT_EQ(g_bufCache.entriesInUse(), 0u);
    EXPECT_EQ(g_bufCache.entries(), entries + 1);
}

TEST(EncoderJob, ProcessorWithoutKernelsFailsTheEncodeAndGivesTheBufferBack)
{
    std::unique_ptr<EncoderJob> job;
    {
        const MTL::testing::ScopedLibraryLoadFailure library;
        job = makeEncoder(kEncodeWidth, kEncodeHeight, 0x10201, 4, kCodecAlphaPresent)->create();
    }
    copyIn(*job, makeTestPicture(kEncodeWidth, kEncodeHeight), 0x10201);
    EXPECT_EQ(encodeFailure(*job), "Tessaro encode failure");
    EXPECT_EQ(g_bufCache.entriesInUse(), 0u);
}

TEST(EncoderJob, JobsInFlightTakeTheirOwnBuffersAndLaterJobsReuseThem)
{
    const Picture picture = makeTestPicture(kEncodeWidth, kEncodeHeight);
    const EncoderPtr encoder = makeEncoder(kEncodeWidth, kEncodeHeight, 0x10201, 4, kCodecAlphaPresent);
    const auto first = encoder->create();
    const auto second = encoder->create();
    const size_t entries = g_bufCache.entries();
    copyIn(*first, picture, 0x10201);
    copyIn(*second, picture, 0x10201);
    EXPECT_EQ(g_bufCache.entriesInUse(), 2u);
    EXPECT_EQ(g_bufCache.entries(), entries + 2);
    std::vector<uint8_t> samples[2];
    std::thread other([&] {
        EncodeOutput out;
        second->encode(out);
        samples[1] = out.bytes;
    });
    EncodeOutput out;
    first->encode(out);
    samples[0] = out.bytes;
    other.join();
    EXPECT_EQ(codedFrameOf(samples[0]), codedFrameOf(samples[1]));
    EXPECT_EQ(g_bufCache.entriesInUse(), 0u);

    // A third job of the same size, and one of a smaller size, reuse the buffers.
    EXPECT_EQ(encodeSample(*encoder->create(), picture, 0x10201), samples[0]);
    const Picture small = makeTestPicture(8, 8);
    encodeSample(*makeEncoder(8, 8, 0x10201, 4, kCodecAlphaPresent)->create(), small, 0x10201);
    EXPECT_EQ(g_bufCache.entries(), entries + 2);
}

} // namespace
