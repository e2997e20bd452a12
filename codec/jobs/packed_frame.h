#pragma once

// The packed frame, one video sample of a movie: a 16-byte header of four little-endian 32-bit
// words (magic "1XVQ", unpacked size, packed size, packing kind) followed by the packed size bytes
// of the coded frame, packed as the kind says. And the sizes an encoder job works with.

#include "codec_registration/frame_def.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tessaro {

constexpr size_t kEncodedFrameHeaderBytes = 16;
// The bytes "1XVQ" read as one little-endian word: the four-character constant QVX1.
constexpr uint32_t kEncodedFrameMagic = 0x51565831;

enum PackingKind : uint32_t {
    kPackingLZF = 0,
    kPackingLZ4 = 1,
    kPackingStored = 2,
};

struct EncodedFrameHeader {
    uint32_t magic = kEncodedFrameMagic;
    uint32_t unpackedSize = 0;  // bytes of the coded frame
    uint32_t packedSize = 0;    // bytes of payload behind the header
    uint32_t packingKind = kPackingLZ4;
};

// bytes holds at least kEncodedFrameHeaderBytes.
EncodedFrameHeader readEncodedFrameHeader(const uint8_t* bytes);
void writeEncodedFrameHeader(const EncodedFrameHeader& header, uint8_t* bytes);

// The largest picture side the codec carries.
constexpr uint32_t kMaxFrameSide = 16384;

// Room for the coded frame of a W x H picture, and for anything an encoder job converts into the
// same buffer: the larger of W x H x 4 bytes and the coded frame's upper bound with alpha. Nothing
// for an empty picture or one too large for the packer (LZ4 takes at most LZ4_MAX_INPUT_SIZE bytes).
std::optional<uint32_t> unpackedFrameCapacity(uint32_t width, uint32_t height);

// The unpacked capacity of a job's frame description. Throws std::runtime_error "frame size not
// supported by the Tessaro codec" for a width or height below 1 or a picture without a capacity.
uint32_t requireCodedFrameSize(const FrameDef& frameDef);

// unpackedSize becomes unpackedFrameCapacity(width, height) and packedSize LZ4_compressBound of
// it plus the header. The alpha flag, the quality and the last two arguments change nothing.
// Throws std::runtime_error "frame size not supported by the Tessaro codec" for a picture without
// a capacity.
void TessaroCompressGetBufferSizes(unsigned width, unsigned height, bool alpha, int quality, unsigned,
                                   unsigned& unpackedSize, unsigned& packedSize, bool);

} // namespace tessaro
