// What a rendered world must be before its pixels are handed to the session.
#pragma once

#include "codec_registration/frame_def.h"
#include "platform/after_effects_sdk/pf_records.h"

// The host frame format of a world's pixel format. Throws std::runtime_error "unsupported depth"
// for any other.
HostFrameFormat hostFormatOfWorld(PF_PixelFormat format);

// Whether the session may read `world`, whose pixels are in `worldFormat`, as one frame of `frame`'s
// size: pixels present, at least the frame's width and height, and rows no shorter than the
// world's width of its own pixels. The world's depth need not be the render's: the session
// converts each frame from the format it is handed with. The session reads the frame's rows from
// the world's first pixel on; anything less would have it read past the host's pixels.
bool worldHoldsFrame(const PF_EffectWorld& world, HostFrameFormat worldFormat, const FrameDef& frame);
