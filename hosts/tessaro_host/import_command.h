#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImportOptions {
    std::string input;
    std::string output;       // raw 16-bit RGBA frames, top row first
    std::string audioOutput;  // raw signed 16-bit little-endian PCM; empty: none
    int64_t first = 0;
    int64_t count = -1;  // -1: to the end
    uint32_t format = 0x10202;
};

struct ImportReport {
    int64_t frames = 0;
    double seconds = 0.0;
    int width = 0;
    int height = 0;
    int64_t audioFrames = 0;
};

// "import IN.mov --out FILE [options]" without the word "import". Throws std::invalid_argument.
ImportOptions parseImportOptions(const std::vector<std::string>& words);

// Reads the frames back through an import session, asking for them in the Premiere Pro layout
// `format`, the way the asynchronous importer asks for a run of frames, and writes each, turned
// into 16-bit RGBA, in frame order.
ImportReport runImport(const ImportOptions& options);
