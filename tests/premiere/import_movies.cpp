/*
 * Makes and reads back the movies the importer tests use. Samples come from the codec's own
 * encoder run over generated pictures and are written to disk through the movie writer. They are
 * read back through the stdio movie reader and decoded by the codec's own decoder into the
 * importer's 16-bit frame layout, which is the reference that imported frames are compared
 * against. Counting the entries under /proc/self/fd gives the open-file figure the fixtures
 * compare before and after each case.
 */
#include "tests/premiere/import_movies.h"

#include "codec_registration/codec_registry.h"
#include "movie/stdio_movie_file.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <stdexcept>

namespace premiere_test {

namespace {
constexpr unsigned kBgra8 = 0x10201;
constexpr unsigned kBgra16 = 0x10202;
} // namespace

std::vector<std::string> encodedFrames(int width, int height, int frames)
{
    const CodecDetails& details = CodecRegistry::details();
    // One encoder and one job serve every frame. The same output is overwritten by each encode, so
    // its bytes are copied into a string at once.
    EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        FrameDef(width, height, kBgra8), kCodecAlphaPresent, details.fourCC, false, std::array<uint32_t, 2>{0, 0},
        details.quality.defaultQuality));
    std::unique_ptr<EncoderJob> job = encoder->create();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    std::vector<std::string> samples;
    EncodeOutput output;
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                // The first two channels ramp across x and y. The third shifts by 5 per frame and
                // the fourth by 3 per frame, and the fourth stays in 128..255, so successive
                // frames differ and alpha is never zero.
                pixel[0] = uint8_t(x * 255 / width);
                pixel[1] = uint8_t(y * 255 / height);
                pixel[2] = uint8_t((x + y + 5 * f) % 256);
                pixel[3] = uint8_t(255 - (x + 3 * f) % 128);
            }
        job->copyExternalToLocal(pixels.data(), size_t(width) * 4, 0);
        job->encode(output);
        samples.emplace_back(output.bytes.begin(), output.bytes.end());
    }
    return samples;
}

ImportMovie writeImportMovie(const std::filesystem::path& path, const movie_test::MovieSpec& spec)
{
    ImportMovie movie{path, spec.settings.width, spec.settings.height, movie_test::writeMovie(spec)};
    test_support::writeFile(path, movie.written.bytes);
    return movie;
}

std::vector<std::string> videoSamples(const std::string& path)
{
    const auto reader = openStdioMovieReader(path, CodecRegistry::details().fourCC, [](const char*) {});
    std::vector<std::string> samples;
    std::vector<uint8_t> sample;
    // The one sample buffer is reused for every frame and copied into a new string after each
    // read.
    for (int frame = 0; frame < reader->numFrames(); ++frame) {
        reader->readVideoFrame(frame, sample);
        samples.emplace_back(sample.begin(), sample.end());
    }
    return samples;
}

std::vector<uint8_t> codecDecode(const std::string& sample, int width, int height)
{
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(FrameDef(width, height, kBgra16)));
    std::unique_ptr<DecoderJob> job = decoder->create();
    std::vector<uint8_t> bytes(sample.begin(), sample.end());
    job->decode(bytes);
    // The picture buffer is sized at 8 bytes a pixel, and the decoder copies into it at a stride
    // of exactly width × 8, so the rows are packed with no padding.
    std::vector<uint8_t> picture(size_t(width) * size_t(height) * 8);
    job->copyLocalToExternal(picture.data(), size_t(width) * 8);
    return picture;
}

int openDescriptors()
{
    int count = 0;
    // The directory iterator's own open descriptor is counted too, and it is counted on every
    // call, so only the difference between two counts means anything.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace premiere_test
