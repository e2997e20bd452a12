// The plug-in hands the session the host's pixels untouched: the pictures decoded from its movie
// are those of the same host frames encoded by the codec directly, repeated frames included.

#include "tests/premiere/export_fixture.h"

#include "codec_registration/codec_registry.h"
#include "hosts/premiere/frame_layout.h"
#include "hosts/premiere/sequence_media.h"
#include "movie/stdio_movie_file.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using premiere_test::PluginExport;
using premiere_test::Sequence;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr size_t kRowBytes = kWidth * 8;
const FrameDef kFrameDef(kWidth, kHeight, kHostFormatPremiere16);

// A packed frame decoded into the host's 16-bit layout.
std::vector<uint8_t> decoded(Decoder& decoder, std::vector<uint8_t> sample)
{
    const std::unique_ptr<DecoderJob> job = decoder.create();
    job->decode(sample);
    std::vector<uint8_t> pixels(kRowBytes * kHeight);
    job->copyLocalToExternal(pixels.data(), kRowBytes);
    return pixels;
}

// Picture `frame` of the host's sequence, laid out as the host hands it over and encoded directly.
std::vector<uint8_t> encodedDirectly(Encoder& encoder, premiere_host::SequencePictures& pictures, int64_t frame)
{
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    pictures.render(frame, kWidth, kHeight, rgba.data());
    std::vector<char> host(kRowBytes * kHeight);
    EXPECT_TRUE(premiere_host::layOutPicture(rgba.data(), kWidth, kHeight, kPrPixelFormat_BGRA_4444_16u, host.data(),
                                             int32_t(kRowBytes)));
    const std::unique_ptr<EncoderJob> job = encoder.create();
    job->copyExternalToLocal(reinterpret_cast<const uint8_t*>(host.data()), kRowBytes, 0);
    EncodeOutput out;
    job->encode(out);
    return out.bytes;
}

TEST_F(PluginExport, DecodedPicturesAreThoseOfTheHostFramesRepeatsIncluded)
{
    constexpr int kFrames = 12;
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{kWidth, kHeight}));
    host_.renderLoop().repeat(7, 3);
    exDoExportRec rec = record("pictures.mov", kFrames, false);
    ASSERT_EQ(exportInto(rec), 0);
    const std::vector<premiere_host::RenderLoop::Delivery> deliveries = host_.renderLoop().deliveries();
    ASSERT_EQ(deliveries.size(), 10u);
    EXPECT_EQ(deliveries[7].frame, 7u);
    EXPECT_EQ(deliveries[7].repeatCount, 3u);
    EXPECT_EQ(deliveries[8].frame, 10u);
    closeInstance();

    const CodecDetails& details = CodecRegistry::details();
    const EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        kFrameDef, kCodecAlphaNone, details.fourCC, false, std::array<uint32_t, 2>{0, 0}, 4));
    const DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(std::make_unique<DecoderParametersBase>(kFrameDef));
    const std::unique_ptr<premiere_host::SequencePictures> pictures = premiere_host::makeTestCard();
    const std::unique_ptr<MovieReader> movie =
        openStdioMovieReader(fileOf(rec).string(), details.fourCC, [](const char*) {});
    ASSERT_EQ(movie->numFrames(), kFrames);
    // Movie frames 8 and 9 are the host's frame 7 again.
    const std::map<int, int> shownPicture = {{8, 7}, {9, 7}};
    std::vector<uint8_t> sample;
    for (int frame = 0; frame < kFrames; ++frame) {
        movie->readVideoFrame(frame, sample);
        const int picture = shownPicture.count(frame) ? shownPicture.at(frame) : frame;
        EXPECT_EQ(decoded(*decoder, sample), decoded(*decoder, encodedDirectly(*encoder, *pictures, picture)))
            << "frame " << frame;
    }
}

} // namespace
