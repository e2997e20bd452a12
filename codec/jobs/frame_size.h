#pragma once

// The frame sizes the Tessaro jobs accept: a frame description the coded frame can carry.

#include "codec_registration/frame_def.h"

#include <cstdint>

namespace tessaro {

// The unpacked capacity of the frame description's picture (unpackedFrameCapacity). Throws
// std::runtime_error "frame size not supported by the Tessaro codec" for a width or height below 1
// or a picture too large for the coded frame or the packer.
uint32_t requireCodedFrameSize(const FrameDef& frameDef);

} // namespace tessaro
