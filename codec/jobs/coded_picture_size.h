#pragma once

// What a packed frame says before it is decoded: its header, checked as a decode checks it, and
// the picture size in the header of the coded frame it packs, unpacked no further than that.

#include "codec/jobs/packed_frame.h"
#include "codec_registration/codec_interfaces.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaro {

// The packed frame's header. Throws, in the order of the checks, "bad frame - too small", "bad
// frame - stored compressed size too small" and "bad frame - format not QVX1".
EncodedFrameHeader checkedPackedHeader(const std::vector<uint8_t>& sample);

// Words 0 and 1 of the coded frame. Only the coded frame's ten header words are unpacked, into a
// few hundred bytes whatever the frame claims. Throws what checkedPackedHeader throws, "bad frame
// - decompressed size does not match the QVX decompressed size" when the payload does not unpack
// to a whole header, and "bad frame - size check did not match" for a coded frame shorter than
// its header or whose size word differs from the packed frame's unpacked size.
PictureSize codedPictureSize(const std::vector<uint8_t>& sample);

// The same for a packed frame whose header has been checked (payload: the bytes behind it),
// without throwing: nullopt where codedPictureSize would throw.
std::optional<PictureSize> peekCodedPictureSize(const EncodedFrameHeader& header, const uint8_t* payload);

} // namespace tessaro
