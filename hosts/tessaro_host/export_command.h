#pragma once

#include "codec_registration/rational.h"

#include <cstdint>
#include <string>
#include <vector>

struct ExportOptions {
    std::string output;
    int width = 1920;
    int height = 1080;
    Rational rate{30000, 1001};
    int64_t frames = -1;  // -1: all frames of --video, or 90 generated ones
    int quality = 4;
    uint32_t format = 0x10202;
    std::string video;  // raw 8-bit RGBA frames; empty: generated pictures
    std::string audio;  // raw signed 16-bit little-endian PCM; empty: a generated tone
    int audioRate = 48000;
    int audioChannels = 2;
    bool withAudio = true;
};

struct ExportReport {
    int64_t frames = 0;
    double seconds = 0.0;
    uint64_t bytes = 0;
    int attempts = 0;
};

// "export OUT.mov [options]" without the word "export". Throws std::invalid_argument.
ExportOptions parseExportOptions(const std::vector<std::string>& words);

// Renders the pictures and sound and hands them to an export session the way the host that owns
// the frame format does: Premiere Pro formats write the whole sound track first and reserve space
// for the movie header, exporting once more without it when it proved too small; After Effects
// formats hand each frame's sound to the session and reserve nothing.
ExportReport runExport(const ExportOptions& options);
