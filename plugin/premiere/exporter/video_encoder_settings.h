#pragma once

#include "codec_registration/frame_def.h"

#include "platform/premiere_sdk/pr_export_suites.h"

#include <array>

// What the exporter's parameters ask of the encoder.
struct VideoEncoderSettings {
    CodecAlpha alpha;
    std::array<char, 4> subType;
    int quality;  // 0 for a sub-type without a quality setting
};

VideoEncoderSettings getVideoEncoderSettings(const PrSDKExportParamSuite& paramSuite, prPluginID pluginID);
