#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ExportOptions {
    std::string output;
    std::string host = "premiere";  // whose plug-in writes the movie
    std::string pluginDir;          // empty: TESSARO_PLUGIN_DIR, else the build's plug-ins folder
    // The sequence: its size and frame rate, its length, its pictures and its sound.
    int width = 1920;
    int height = 1080;
    int64_t rateNumerator = 30000;
    int64_t rateDenominator = 1001;
    int64_t frames = -1;  // -1: all frames of --video, or 90 generated ones
    std::string video;    // raw 8-bit RGBA frames; empty: generated pictures
    std::string audio;    // raw signed 16-bit little-endian PCM; empty: a generated tone
    // The sample frames --audio held when the command checked it, set by runExport: the sound is
    // that long, and a file found shorter later was cut short during the export.
    int64_t audioSampleFrames = 0;
    // What the user picks in the export dialog; what is not named keeps the exporter's default.
    std::optional<int> quality;
    bool alpha = false;
    std::optional<int> audioRate;
    std::optional<int> audioChannels;
    bool withAudio = true;
    // After Effects: bits per channel of the rendered worlds, and the output's sound samples.
    int depth = 8;
    int audioBytes = 2;
    bool audioUnsigned = false;
    // After Effects: the user opens the output module's options window before the render and takes
    // the steps of the script there (hosts/after_effects/dialog_script.h; "@FILE" on the command
    // line reads them from FILE); without a script, the steps come from the keyboard.
    bool dialog = false;
    std::string dialogScript;
    std::string dialogFile;  // FILE of "@FILE"; empty when the steps are on the command line
};

struct ExportReport {
    int64_t frames = 0;
    double seconds = 0.0;
    std::optional<uint64_t> bytes;  // none when the output is not a regular file (a device)
    int attempts = 0;
    std::string videoSummary;
    std::string audioSummary;
};

// Whether "export" with these words asks for its help (CommandLine::asksForHelp).
bool exportAsksForHelp(const std::vector<std::string>& words);

// "export OUT.mov [options]" without the word "export". Throws std::invalid_argument.
ExportOptions parseExportOptions(const std::vector<std::string>& words);

// Exports the sequence the options describe through the plug-in of the chosen host, which the
// host loads from the plug-ins folder, the way that host exports. Throws std::runtime_error with
// the host's messages when the export fails.
ExportReport runExport(const ExportOptions& options);
