#pragma once

#include "codec_registration/exporter_configuration.h"
#include "session/exporter.h"
#include "tests/movie/memory_movie_file.h"
#include "tests/session/fake_encoder.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace session_test {

// Stereo 16-bit PCM at 48 kHz when a session has audio.
inline constexpr int kAudioChannels = 2;
inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioBytesPerSample = 2;

// An export session over the fake encoder and an in-memory movie whose header is written.
struct ExportHarness {
    std::shared_ptr<FakeCodecState> codec = std::make_shared<FakeCodecState>();
    movie_test::MemoryMovieFile file;
    std::unique_ptr<Exporter> exporter;
    test_support::TempDir dir;

    // With the worker pool given, or (without it) read from the configuration file. The encoder's
    // frames are kFrameDef's unless another is given (dispatchFrame sends kFrameDef's frames only).
    void start(const ExporterConfiguration& workers, bool withAudio = false, const FrameDef& frameDef = kFrameDef);
    void startConfigured(bool withAudio = false);

    // Frame `id` at time `id`; hostFormat 0 means the encoder's own.
    void dispatchFrame(int64_t id, uint32_t hostFormat = 0) const;
    void dispatchAudio(int64_t time, const std::string& pcm) const;

    // The movie as written so far, saved to a file.
    std::filesystem::path saveMovie();
    // The frame ids of the finished movie's video samples in track order; -1 for a sample that is
    // not exactly what the fake encoder made of a frame.
    std::vector<int64_t> videoFrameIds();

private:
    std::unique_ptr<MovieWriter> makeMovieWriter(bool withAudio) const;
};

// Dispatches frames from `first` on until a dispatch throws; returns the text, or an empty text
// when none of `count` frames was refused.
std::string dispatchUntilRefused(const ExportHarness& harness, int64_t first, int64_t count);

// The text of what `action` throws; empty when it returns.
std::string failureOf(const std::function<void()>& action);

// Polls; a condition that never comes true ends in the test's time-out.
inline void waitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// 0, 1, ..., count - 1.
std::vector<int64_t> framesUpTo(int64_t count);

// A worker pool of a fixed size.
inline ExporterConfiguration pool(int workers)
{
    return {.initialWorkers = workers, .maxWorkers = workers};
}

} // namespace session_test
