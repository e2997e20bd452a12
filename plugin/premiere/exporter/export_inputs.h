#pragma once

#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/exporter/video_encoder_settings.h"

#include "codec_registration/frame_def.h"
#include "codec_registration/rational.h"

#include "platform/premiere_sdk/pr_exporter.h"

#include <array>
#include <cstdint>

// Everything one export works from, read from the export record, the exporter's parameters and
// the host's clock, and checked before the output file is opened: a value that would make the
// export divide by zero, loop for ever, read past a frame or hand a nonsense format to the movie
// is refused then, with nothing written.
struct ExportInputs {
    prTime ticksPerSecond = 0;
    prTime ticksPerFrame = 0;
    int width = 0;
    int height = 0;
    VideoEncoderSettings encoder{};
    bool chunked = false;
    std::array<uint32_t, 2> chunks{0, 0};
    Rational snappedRate;
    int frames = 0;
    FrameDef frameDef;
    int metadataReserve = 0;

    bool hasAudio = false;
    int sampleRate = 0;       // as the movie stores it
    float hostSampleRate = 0; // as the host's renderer and clock take it
    int32_t channelType = 0;  // the host's layout, prAudioChannelType_*
    int channels = 0;
    prTime ticksPerSample = 0;
};

// Reads and checks the inputs, logging a snapped frame rate. Throws std::runtime_error with the
// text the host is shown when the host gave something no export can be made from, or lacks a
// suite the export needs.
ExportInputs readExportInputs(const ExportSettings& settings, const exDoExportRec& record);

// The frame rate the movie states for the host's: the host's rate reduced and snapped to a
// standard one; when its terms are too large for the host's importer to describe a long movie, the
// simplest rate whose frames last within half a tick of the host's. Needs both counts above 0;
// throws std::runtime_error when no rate a movie can state comes near enough.
Rational movieFrameRate(prTime ticksPerSecond, prTime ticksPerFrame);

// Channels of the host's channel layout: 1 → 1, 2 → 2, 3 (5.1) → 6, anything else → -1.
int GetNumberOfAudioChannels(int hostChannelType);

// The metadata space the host asks to keep, within what a movie header can sensibly hold.
int clampMetadataReserve(int32_t requested);
