#pragma once

#include "codec_registration/frame_def.h"
#include "movie/audio_def.h"

#include <optional>

// What a render declared when it started: its frames and sound chunks must match it.
struct RenderFormat {
    FrameDef frame;
    std::optional<AudioDef> sound;  // none: the movie has no audio stream
};
