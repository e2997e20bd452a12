/*
 * Builds the benchmarks' inputs: host-layout frames made from the synthetic pictures, codec
 * encoders, and export sessions that write a movie file. makeBenchExporter opens the file, builds
 * a quality-4 encoder and a MovieWriter at 30/1 frames per second, writes the header, and hands
 * the encoder and writer to an Exporter. writeBenchMovie feeds that session one frame at a time
 * and then closes it.
 */
#include "bench/bench_frames.h"

#include "bench/bench_pictures.h"
#include "bench/host_frame.h"
#include "movie/movie_writer.h"
#include "movie/stdio_movie_file.h"
#include "session/exporter.h"

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace tessaro_bench {

BenchHostFrame makeHostFrame(uint32_t width, uint32_t height, uint32_t format, uint32_t frame)
{
    HostFrame host;
    // toHostFrame fills every field of host, but the returned BenchHostFrame keeps only the pixels
    // (moved) and rowBytes.
    toHostFrame(makeBenchPicture(width, height, frame).data(), int(width), int(height), format, host);
    return {std::move(host.pixels), host.rowBytes};
}

EncoderPtr makeEncoder(uint32_t width, uint32_t height, uint32_t format, int quality, CodecAlpha alpha)
{
    const CodecDetails& details = CodecRegistry::details();
    return CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        FrameDef(int(width), int(height), format), alpha, details.fourCC, false,
        std::array<uint32_t, 2>{0, 0}, quality));
}

std::unique_ptr<Exporter> makeBenchExporter(const std::string& path, uint32_t width, uint32_t height, uint32_t format,
                                            int frames, const ExporterConfiguration& workers)
{
    const CodecDetails& details = CodecRegistry::details();
    // The same no-op callback goes to both the movie file and the writer, so their error messages
    // are dropped.
    const MovieErrorCallback ignore = [](const char*) {};
    MovieFile file = createMovieFile(path, ignore);
    file.open();
    // Quality 4 with the default alpha, kCodecAlphaPresent.
    EncoderPtr encoder = makeEncoder(width, height, format, 4);
    auto writer = std::make_unique<MovieWriter>(details.fourCC, details.shortName, int(width), int(height),
                                                encoder->encodedBitDepth(), Rational{30, 1}, frames, 0, file, ignore,
                                                false);
    // The header is written before the Exporter takes ownership, so the returned session is ready
    // for dispatchVideo.
    writer->writeHeader();
    return std::make_unique<Exporter>(std::move(encoder), std::move(writer), workers);
}

void writeBenchMovie(const std::string& path, uint32_t width, uint32_t height, int frames)
{
    const uint32_t format = kHostFormatPremiere8;
    const std::unique_ptr<Exporter> exporter =
        makeBenchExporter(path, width, height, format, frames, ExporterConfiguration{4, 4});
    for (int frame = 0; frame < frames; ++frame) {
        const BenchHostFrame host = makeHostFrame(width, height, format, uint32_t(frame));
        // The loop index is both the picture number, which shifts each picture 7 pixels further,
        // and the frame index passed to the session.
        exporter->dispatchVideo(frame, host.pixels.data(), host.rowBytes, 0);
    }
    exporter->close();
}

std::string temporaryPath(const std::string& name)
{
    // The process id keeps concurrent benchmark processes apart. For example, pid 1234 with name
    // "import-1080.mov" gives <temp>/tessaro-bench-1234-import-1080.mov.
    return (std::filesystem::temp_directory_path() / ("tessaro-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

} // namespace tessaro_bench
