/*
 * Decodes the samples of a written movie and encodes a world directly with the registered codec,
 * so tests can compare the plug-in's output pixel for pixel or by PSNR. Both paths end in decode,
 * so the movie's frames and the direct encoding are decoded the same way into 16-bit B G R A
 * pictures.
 */
#include "tests/after_effects/movie_frames.h"

#include "codec_registration/codec_registry.h"
#include "movie/stdio_movie_file.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace ae_test {

namespace {

DecodedPicture decode(int width, int height, std::vector<uint8_t> sample)
{
    const FrameDef frame(width, height, kHostFormatPremiere16);
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(std::make_unique<DecoderParametersBase>(frame));
    const std::unique_ptr<DecoderJob> job = decoder->create();
    job->decode(sample);
    // Four 16-bit channels per pixel give width*height*4 values and a row pitch of width*8 bytes;
    // width 4, for example, gives 16 values and 32 bytes per row.
    DecodedPicture picture(size_t(width) * size_t(height) * 4);
    job->copyLocalToExternal(reinterpret_cast<uint8_t*>(picture.data()), size_t(width) * 8);
    return picture;
}

} // namespace

std::vector<DecodedPicture> decodedFrames(const std::filesystem::path& movie)
{
    const auto reader = openStdioMovieReader(movie.string(), CodecRegistry::details().fourCC, [](const char*) {});
    std::vector<DecodedPicture> frames;
    std::vector<uint8_t> sample;
    for (int64_t frame = 0; frame < reader->numFrames(); ++frame) {
        // The sample buffer is reused for every frame; decode takes it by value, so each call
        // works on its own copy.
        reader->readVideoFrame(int(frame), sample);
        frames.push_back(decode(reader->width(), reader->height(), sample));
    }
    return frames;
}

DecodedPicture encodedDirectly(const PF_EffectWorld& world, HostFrameFormat frameFormat, CodecAlpha alpha, int quality,
                               HostFrameFormat worldFormat)
{
    const CodecDetails& details = CodecRegistry::details();
    const FrameDef frame(world.width, world.height, frameFormat);
    EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        frame, alpha, details.fourCC, false, std::array<uint32_t, 2>{0, 0}, quality));
    const std::unique_ptr<EncoderJob> job = encoder->create();
    // worldFormat describes how the world's own bytes are laid out, which may differ from the
    // render's frameFormat.
    job->copyExternalToLocal(static_cast<const uint8_t*>(world.data), size_t(world.rowbytes), worldFormat);
    EncodeOutput output;
    job->encode(output);
    return decode(world.width, world.height, output.bytes);
}

std::array<int, 4> decodedPixel(const DecodedPicture& picture, int width, int height, int x, int y)
{
    // Rows are stored bottom first, so y counted from the top maps to row height-1-y; with height
    // 4, y 0 reads row 3.
    const uint16_t* pixel = &picture[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
    // Stored order is B G R A; indices 2 and 0 are swapped to return R G B A.
    return {pixel[2], pixel[1], pixel[0], pixel[3]};
}

double psnrAgainst(const std::vector<uint8_t>& rgba, const DecodedPicture& decoded, int width, int height)
{
    double squares = 0.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 4> got = decodedPixel(decoded, width, height, x, y);
            for (int c = 0; c < 3; ++c) {
                const double difference =
                    double(rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)]) - got[size_t(c)] * 255.0 / 32768.0;
                squares += difference * difference;
            }
        }
    }
    // The mean covers the three colour channels of every pixel; alpha takes no part.
    const double mse = squares / (double(width) * double(height) * 3.0);
    // An mse of 0 would divide by zero, so identical pictures report 99 dB; otherwise mse 65.025,
    // for example, gives 10*log10(1000) = 30 dB.
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace ae_test
