#include "plugin/after_effects/render_session.h"

#include "plugin/shared/checked_encoder.h"

#include "codec_registration/codec_registry.h"
#include "movie/movie_writer.h"
#include "movie/stdio_movie_file.h"

#include <filesystem>
#include <system_error>

namespace {

// I/O failures reach After Effects through the session's failures; their texts go nowhere.
void ignoreText(const char*) {}

// A device or a link at the path is not ours to remove, only a file the open made or replaced.
void removeHalfMadeFile(const MovieFile& file, const std::string& path)
{
    file.close();  // -1 when the movie writer has closed it already
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        std::filesystem::remove(path, error);
}

} // namespace

std::unique_ptr<Exporter> createExporter(EncoderPtr encoder, const MovieSettings& movie, const MovieFile& file,
                                         const MovieErrorCallback& onError)
{
    const CodecDetails& details = CodecRegistry::details();
    auto writer = std::make_unique<MovieWriter>(movie.subType, details.shortName, movie.frame.width,
                                                movie.frame.height, encoder->encodedBitDepth(), movie.frameRate,
                                                movie.frames, 0, file, onError, false);
    if (movie.sound)
        writer->addAudioStream(movie.sound->channels, movie.sound->sampleRate, movie.sound->bytesPerSample,
                               movie.sound->encoding);
    writer->writeHeader();
    return std::make_unique<Exporter>(std::move(encoder), std::move(writer));
}

std::unique_ptr<Exporter> startMovie(const std::string& path, const MovieSettings& movie)
{
    EncoderPtr encoder = makeCheckedEncoder(
        EncoderParametersBase(movie.frame, movie.alpha, movie.subType, movie.chunked, movie.chunks, movie.quality),
        movie.frameRate, movie.sound);
    const MovieFile file = createMovieFile(path, ignoreText);
    file.open();
    try {
        return createExporter(std::move(encoder), movie, file, ignoreText);
    } catch (...) {
        removeHalfMadeFile(file, path);
        throw;
    }
}
