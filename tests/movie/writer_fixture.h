/*
 * Helpers that build a MovieWriter with test settings, either onto a given MovieFile and error
 * callback or onto a MemoryMovieFile. They also make repeatable sample bytes and pass string data
 * to the writer's video and audio calls.
 */
#pragma once

#include "movie/movie_writer.h"
#include "tests/movie/memory_movie_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace movie_test {

// The four-character code that every test writer is built with.
inline constexpr std::array<char, 4> kQvxc{'q', 'v', 'x', 'c'};

// Deterministic bytes that differ from seed to seed, standing in for packed frames or PCM.
inline std::string sampleBytes(uint32_t seed, size_t size)
{
    std::string bytes(size, '\0');
    // The seed is mixed first so neighbouring seeds start far apart. Each byte then takes the top
    // 8 bits of a linear congruential step, since the low bits of such a generator repeat with
    // short periods.
    uint32_t state = seed * 2654435761u + 12345u;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// Defaults: 25 fps, no frame count and no reserved header or metadata space.
struct WriterSettings {
    Rational rate{25, 1};
    int frames = 0;
    int metadataReserve = 0;
    bool reserveHeader = false;
    int bitsPerCodedSample = 24;
    int width = 64;
    int height = 48;
};

inline std::unique_ptr<MovieWriter> makeWriter(const MovieFile& file, const MovieErrorCallback& onError,
                                               const WriterSettings& settings = {})
{
    return std::make_unique<MovieWriter>(kQvxc, "Tessaro", settings.width, settings.height,
                                         settings.bitsPerCodedSample, settings.rate, settings.frames,
                                         settings.metadataReserve, file, onError, settings.reserveHeader);
}

// A memory file supplies its own record and its own error callback.
inline std::unique_ptr<MovieWriter> makeWriter(const MemoryMovieFile& file, const WriterSettings& settings = {})
{
    return makeWriter(file.movieFile(), file.onError(), settings);
}

inline int writeVideo(MovieWriter& writer, const std::string& bytes)
{
    // Returns the writer's status unchanged; the size_t length is passed as-is.
    return writer.writeVideoFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline int writeAudio(MovieWriter& writer, const std::string& bytes, int64_t pts)
{
    return writer.writeAudioFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pts);
}

} // namespace movie_test
