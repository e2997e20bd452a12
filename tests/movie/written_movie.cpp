/*
 * Writes a whole test movie into memory with the real MovieWriter and keeps what went into it. The
 * order is header, then every audio chunk, then every video sample, then flush, trailer and close.
 * Any error the writer reports becomes an exception before the bytes are read.
 */
#include "tests/movie/written_movie.h"

#include <stdexcept>

namespace movie_test {

WrittenMovie writeMovie(const MovieSpec& spec)
{
    WrittenMovie movie;
    MemoryMovieFile file;
    WriterSettings settings = spec.settings;
    // Given samples fix the frame count, overriding spec.frames.
    const int frames = spec.samples.empty() ? spec.frames : int(spec.samples.size());
    settings.frames = frames;
    {
        auto writer = makeWriter(file, settings);
        if (spec.withAudio)
            writer->addAudioStream(spec.audio.channels, spec.audio.sampleRate, spec.audio.bytesPerSample,
                                   spec.audio.encoding);
        writer->writeHeader();
        const size_t frameBytes = size_t(spec.audio.channels) * size_t(spec.audio.bytesPerSample);
        int64_t pts = 0;
        for (size_t i = 0; spec.withAudio && i < spec.audioChunkFrames.size(); ++i) {
            // The +1000 offset keeps audio seeds apart from video seeds. Chunk size is sample
            // frames * channels * bytes per sample.
            const std::string chunk = sampleBytes(spec.seed * 7919 + 1000 + uint32_t(i), spec.audioChunkFrames[i] * frameBytes);
            writeAudio(*writer, chunk, pts);
            movie.pcm += chunk;
            // pts counts sample frames, so each chunk starts where the previous one ended.
            pts += int64_t(spec.audioChunkFrames[i]);
        }
        for (int i = 0; i < frames; ++i) {
            movie.video.push_back(spec.samples.empty()
                                      ? sampleBytes(spec.seed * 7919 + uint32_t(i), spec.firstSampleBytes + 13 * size_t(i))
                                      : spec.samples[size_t(i)]);
            writeVideo(*writer, movie.video.back());
        }
        writer->flush();
        writer->writeTrailer();
        writer->close();
    }
    // Only the first reported error goes into the message.
    if (!file->errors.empty())
        throw std::runtime_error("writing the test movie failed: " + file->errors.front());
    movie.bytes = file->contents();
    return movie;
}

} // namespace movie_test
