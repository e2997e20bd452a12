/*
 * Reads and writes the 16-byte packed-frame header word by word, and sizes an encoder job's
 * buffers: unpackedFrameCapacity bounds a picture by side, coded size and LZ4's input limit, and
 * the two size entry points throw where it gives nothing.
 */
#include "codec/jobs/packed_frame.h"

#include "codec/coded_frame/coded_frame_layout.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tessaro {

namespace {

[[noreturn]] void frameSizeNotSupported()
{
    throw std::runtime_error("frame size not supported by the Tessaro codec");
}

// memcpy reads the word from any alignment, in host byte order.
uint32_t loadWord(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

void storeWord(uint32_t word, uint8_t* bytes) { std::memcpy(bytes, &word, 4); }

} // namespace

// The fields lie at byte offsets 0, 4, 8 and 12, in the order magic, unpacked size, packed size,
// packing kind.
EncodedFrameHeader readEncodedFrameHeader(const uint8_t* bytes)
{
    EncodedFrameHeader header;
    header.magic = loadWord(bytes);
    header.unpackedSize = loadWord(bytes + 4);
    header.packedSize = loadWord(bytes + 8);
    header.packingKind = loadWord(bytes + 12);
    return header;
}

void writeEncodedFrameHeader(const EncodedFrameHeader& header, uint8_t* bytes)
{
    storeWord(header.magic, bytes);
    storeWord(header.unpackedSize, bytes + 4);
    storeWord(header.packedSize, bytes + 8);
    storeWord(header.packingKind, bytes + 12);
}

std::optional<uint32_t> unpackedFrameCapacity(uint32_t width, uint32_t height)
{
    // The GPU's textures hold pictures up to this side; a movie claiming more is refused before
    // any job sizes its buffers for it.
    if (width > kMaxFrameSide || height > kMaxFrameSide)
        return std::nullopt;
    const std::optional<uint32_t> coded = codedFrameCapacity(width, height);
    if (!coded)
        return std::nullopt;
    // Computed in 64 bits before the LZ4 limit is checked; a 1920 x 1080 picture gives 8,294,400
    // bytes unless the coded bound is larger.
    const uint64_t capacity = std::max<uint64_t>(uint64_t(width) * height * 4, *coded);
    if (capacity > LZ4_MAX_INPUT_SIZE)
        return std::nullopt;
    return uint32_t(capacity);
}

// The alpha flag, quality and the two trailing arguments are unnamed and unused, so they never
// change either size.
void TessaroCompressGetBufferSizes(unsigned width, unsigned height, bool, int, unsigned, unsigned& unpackedSize,
                                   unsigned& packedSize, bool)
{
    const std::optional<uint32_t> capacity = unpackedFrameCapacity(width, height);
    if (!capacity)
        frameSizeNotSupported();
    unpackedSize = *capacity;
    // The packed size is the worst case LZ4 can emit for a capacity-sized input, plus the 16
    // header bytes written in front of the payload.
    packedSize = unsigned(LZ4_compressBound(int(*capacity))) + unsigned(kEncodedFrameHeaderBytes);
}

uint32_t requireCodedFrameSize(const FrameDef& frameDef)
{
    // A width or height below 1 is an empty picture, which has no capacity either.
    const std::optional<uint32_t> capacity =
        unpackedFrameCapacity(uint32_t(std::max(frameDef.width, 0)), uint32_t(std::max(frameDef.height, 0)));
    if (!capacity)
        frameSizeNotSupported();
    return *capacity;
}

} // namespace tessaro
