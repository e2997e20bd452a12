// What the output spec says about a render, and the movie that follows from it.
#pragma once

#include "plugin/after_effects/output_options.h"

#include "codec_registration/codec_details.h"
#include "codec_registration/frame_def.h"
#include "codec_registration/rational.h"
#include "movie/audio_def.h"
#include "platform/after_effects_sdk/aegp_suite_handler.h"

#include <array>
#include <cstdint>
#include <optional>

// The render's settings as the host reports them.
struct RenderSettings {
    A_Time duration{0, 1};
    A_long width = 0;
    A_long height = 0;
    A_short depth = 0;        // bits per pixel
    A_FpLong soundRate = 0;   // 0: no sound
    A_Fixed framesPerSecond = 0;  // 16.16
    AEIO_SndChannels soundChannels = 0;
    AEIO_SndSampleSize soundSampleSize = 0;
    AEIO_SndEncoding soundEncoding = 0;
};

// Queries the duration, the dimensions, the depth, the sound rate and the frame rate, then, only
// when the sound rate is above 0, the sound's channels, sample size and encoding. Each query is
// made only while the previous ones succeeded; answers the first host error.
A_Err readRenderSettings(const AEGP_SuiteHandler& suites, AEIO_OutSpecH outSpec, RenderSettings& settings);

// Everything an export session of one render is made from.
struct MovieSettings {
    FrameDef frame;
    CodecAlpha alpha = kCodecAlphaNone;
    std::array<char, 4> subType{};
    bool chunked = false;
    std::array<uint32_t, 2> chunks{};
    int quality = 0;
    Rational frameRate;  // as the movie states it
    int frames = 0;      // expected; sizes nothing
    std::optional<AudioDef> sound;
};

// The movie of a render with the record's options. The host's values are outside input: a depth
// without a host frame format, a side outside 1..32768, a duration scale of 0, a frame rate of 0 or
// below, and sound that no movie can hold (a rate below 1, no channels, a sample size other than 1,
// 2 or 4 bytes, unsigned samples wider than 8 bits) throw std::runtime_error before anything is
// made. The movie's rate is the host's snapped to a standard rate or, when its terms need a time
// scale of more than 100000 units a second, the simplest rate that rounds to the host's 16.16 one;
// logged when it differs from the host's.
MovieSettings movieSettingsFrom(const RenderSettings& settings, const OutputOptions& options,
                                const CodecDetails& details);

// Bits per pixel → the After Effects host frame format and whether the frames carry alpha; none
// for a depth without one.
std::optional<HostFrameFormat> hostFormatOfDepth(A_short depth, CodecAlpha& alpha);
// Frames in the duration at the host's 16.16 rate; the scale must not be 0.
int frameCountOf(const A_Time& duration, A_Fixed framesPerSecond);
