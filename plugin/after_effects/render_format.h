#pragma once

#include "codec_registration/frame_def.h"
#include "movie/audio_def.h"

#include <optional>

// What a render declared when it started: its frames must be of its size (in any depth the module
// knows), its sound chunks in its sound format.
struct RenderFormat {
    FrameDef frame;
    std::optional<AudioDef> sound;  // none: the movie has no audio stream
};
