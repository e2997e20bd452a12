#pragma once

// Unpacks the payload of a packed frame into the coded frame's buffer, as its packing kind says.

#include <cstdint>

namespace tessaro {

// Reads packedSize bytes of payload and writes at most unpackedSize bytes to out. Answers what the
// unpacker reports: the bytes written (LZF, LZ4), the packed size (stored: the smaller of the two
// sizes is copied), 0 for an unknown kind, and 0 or a negative number on damaged input. Only a
// result equal to unpackedSize means the frame unpacked whole.
int64_t unpackFramePayload(uint32_t packingKind, const uint8_t* payload, uint32_t packedSize, uint8_t* out,
                           uint32_t unpackedSize);

} // namespace tessaro
