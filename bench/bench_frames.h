#pragma once

// Frames in the hosts' layouts and a movie to read them back from, for the benchmarks of the jobs
// and the sessions.

#include "codec_registration/codec_registry.h"
#include "codec_registration/exporter_configuration.h"
#include "session/exporter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessaro_bench {

// A frame as the simulated host hands it over: pixels in the host layout `format`.
struct BenchHostFrame {
    std::vector<uint8_t> pixels;
    size_t rowBytes = 0;
};

// Picture `frame` of makeBenchPicture, laid out in `format`.
BenchHostFrame makeHostFrame(uint32_t width, uint32_t height, uint32_t format, uint32_t frame = 0);

// The codec's encoder for frames of this size and format, with alpha unless told, at this quality.
EncoderPtr makeEncoder(uint32_t width, uint32_t height, uint32_t format, int quality,
                       CodecAlpha alpha = kCodecAlphaPresent);

// An export session writing a movie of frames of this size and format to `path` at quality 4 and
// 30 frames/s, its header written; `frames` is the expected count (0: unknown).
std::unique_ptr<Exporter> makeBenchExporter(const std::string& path, uint32_t width, uint32_t height, uint32_t format,
                                            int frames, const ExporterConfiguration& workers);

// A movie of `frames` pictures of this size at quality 4, written to `path` through an export
// session.
void writeBenchMovie(const std::string& path, uint32_t width, uint32_t height, int frames);

// A file name in the system's temporary folder that no other process of this program uses.
std::string temporaryPath(const std::string& name);

} // namespace tessaro_bench
