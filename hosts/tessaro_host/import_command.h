#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImportOptions {
    std::string input;
    std::string output;       // raw 16-bit RGBA frames, top row first
    std::string audioOutput;  // raw signed 16-bit little-endian PCM; empty: none
    int64_t first = 0;
    int64_t count = -1;   // -1: to the end
    std::string plugins;  // the folder of plug-in bundles; empty: see pluginFolder()
    bool async = false;   // through the asynchronous importer
    int64_t ahead = 0;    // requests outstanding on that road; 0: the hardware threads
};

// What the importer reported of the movie, and what was read.
struct ImportReport {
    int width = 0;
    int height = 0;
    int32_t rateNumerator = 0;
    int32_t rateDenominator = 0;
    int64_t movieFrames = 0;
    bool hasSound = false;
    int32_t channels = 0;
    float sampleRate = 0.0f;
    int64_t soundFrames = 0;

    int64_t frames = 0;  // imported
    double seconds = 0.0;
    int64_t audioFrames = 0;  // written to the audio output
};

// Whether "import" with these words asks for its help (CommandLine::asksForHelp).
bool importAsksForHelp(const std::vector<std::string>& words);

// "import IN.mov --out FILE [options]" without the word "import". Throws std::invalid_argument.
ImportOptions parseImportOptions(const std::vector<std::string>& words);

// Reads the movie back through the Premiere Pro plug-in's importer in a simulated Premiere Pro:
// the frames from --first on at their times, each turned into 16-bit RGBA, and the whole sound as
// 16-bit PCM. The frames are asked for one at a time, or with --async through the asynchronous
// importer, --ahead at a time, and collected in order from another thread; both roads write the
// same bytes. The outputs are made before either is written and replace what their paths held only
// once all of it has succeeded (host_support::ReplacingOutput): on any failure they are as they
// were. Throws CommandRefused when the movie's name is not UTF-8, the outputs are one file, the
// importer refuses the movie or --first is past its end (nothing is written), std::runtime_error
// when anything else fails or the importer leaves anything of the host's behind.
ImportReport runImport(const ImportOptions& options);
