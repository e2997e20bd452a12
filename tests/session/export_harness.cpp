/*
 * Builds export sessions for the tests and reads back what they wrote. Each start call pairs a
 * fake encoder, which shares the harness's codec state, with a movie writer over the in-memory
 * file. The writer's header is written before the exporter receives it. Frames and audio then go
 * through the exporter. The result comes back either as a saved file or as the frame ids recovered
 * from the first track's samples. The free helpers turn a thrown exception into its text, so tests
 * compare failures as plain strings.
 */
#include "tests/session/export_harness.h"

#include "tests/movie/writer_fixture.h"
#include "tests/session/sample_table.h"

#include <cstring>
#include <stdexcept>

namespace session_test {

std::unique_ptr<MovieWriter> ExportHarness::makeMovieWriter(bool withAudio) const
{
    // The movie's size always comes from kFrameDef, not from the FrameDef passed to start.
    auto writer = movie_test::makeWriter(file, {.width = kFrameDef.width, .height = kFrameDef.height});
    if (withAudio)
        writer->addAudioStream(kAudioChannels, kAudioRate, kAudioBytesPerSample, kAudioSigned);
    // Any writes the file counts after this point belong to samples or the trailer. The failure
    // tests rely on that.
    writer->writeHeader();
    return writer;
}

void ExportHarness::start(const ExporterConfiguration& workers, bool withAudio, const FrameDef& frameDef)
{
    // Assigning destroys any exporter the harness held before.
    exporter = std::make_unique<Exporter>(makeFakeEncoder(codec, frameDef), makeMovieWriter(withAudio), workers);
}

void ExportHarness::startConfigured(bool withAudio)
{
    exporter = std::make_unique<Exporter>(makeFakeEncoder(codec), makeMovieWriter(withAudio));
}

void ExportHarness::dispatchFrame(int64_t id, uint32_t hostFormat) const
{
    // The pixel buffer is a local, so it is freed as soon as dispatchVideo returns.
    const std::vector<uint8_t> pixels = hostFrame(id);
    exporter->dispatchVideo(id, pixels.data(), kRowBytes, hostFormat);
}

void ExportHarness::dispatchAudio(int64_t time, const std::string& pcm) const
{
    // The text is passed as raw bytes. For example, 16 bytes are four stereo 16-bit sample frames.
    exporter->dispatchAudio(time, reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size());
}

std::filesystem::path ExportHarness::saveMovie()
{
    // The name is fixed, so a second save overwrites the first.
    const std::filesystem::path path = dir / "movie.mov";
    test_support::writeFile(path, file->contents());
    return path;
}

std::vector<int64_t> ExportHarness::videoFrameIds()
{
    std::vector<int64_t> ids;
    for (const std::string& sample : firstTrackSamples(file->contents())) {
        // A sample shorter than eight bytes keeps id -1.
        int64_t id = -1;
        if (sample.size() >= sizeof id)
            std::memcpy(&id, sample.data(), sizeof id);
        // Rebuilding the sample from the id checks its length and every byte, not just the leading
        // id.
        ids.push_back(sample == sampleFor(id, codec->sampleSize) ? id : -1);
    }
    return ids;
}

std::string dispatchUntilRefused(const ExportHarness& harness, int64_t first, int64_t count)
{
    // This returns at the first exception, so no later id is dispatched.
    for (int64_t id = first; id < first + count; ++id) {
        try {
            harness.dispatchFrame(id);
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    return {};
}

std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

std::vector<int64_t> framesUpTo(int64_t count)
{
    std::vector<int64_t> frames;
    for (int64_t id = 0; id < count; ++id)
        frames.push_back(id);
    return frames;
}

} // namespace session_test
