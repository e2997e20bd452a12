#pragma once

// Host frames to and from the codec's working layout for the host formats with integer channels,
// exactly as the general converters of the framework core compute them but in integer arithmetic,
// several pixels at a time, with the rows spread over the shared compute pool.

#include "codec_registration/frame_def.h"

#include <cstddef>
#include <cstdint>

namespace tessaro {

// What convertHostFrameTo_RGBA_Top_Left_U16 (sixteenBit) or _U8 writes for a frame in source's
// format and size. Answers false, writing nothing, for a float or unknown host format.
bool copyHostFrameToWorking(const uint8_t* src, size_t srcRowBytes, const FrameDef& source, uint8_t* dst,
                            size_t dstRowBytes, bool sixteenBit);

// What convertRGBA_Top_Left_U16_ToHostFrame writes. Answers false, writing nothing, for a float or
// unknown host format.
bool copyWorkingToHostFrame(const uint16_t* src, uint8_t* dst, size_t dstRowBytes, const FrameDef& def);

// A host frame into the working layout by the copy above where it can, otherwise by the converter
// it stands for.
void hostFrameToWorking(const uint8_t* src, size_t srcRowBytes, const FrameDef& source, uint8_t* dst,
                        size_t dstRowBytes, bool sixteenBit);

// The working picture into a host frame, the same way.
void workingToHostFrame(const uint16_t* src, uint8_t* dst, size_t dstRowBytes, const FrameDef& def);

} // namespace tessaro
