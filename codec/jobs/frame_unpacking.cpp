/*
 * Unpacks a packed frame's payload into a caller's buffer, dispatching on the packing kind to LZF,
 * LZ4 or a plain copy, and reports a count the caller compares with the expected unpacked size.
 */
#include "codec/jobs/frame_unpacking.h"

#include "codec/jobs/packed_frame.h"
#include "codec/lzf/lzf_decompress.h"

#include <lz4.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace tessaro {

int64_t unpackFramePayload(uint32_t packingKind, const uint8_t* payload, uint32_t packedSize, uint8_t* out,
                           uint32_t unpackedSize)
{
    switch (packingKind) {
    case kPackingLZF:
        // A zero unpacked size answers 0 without calling LZF.
        return unpackedSize == 0 ? 0 : LZFDecompress(payload, packedSize, out, unpackedSize);
    case kPackingLZ4:
        // LZ4 counts in int: sizes beyond it cannot be a block it wrote.
        if (unpackedSize == 0 || packedSize > INT_MAX || unpackedSize > INT_MAX)
            return 0;
        return LZ4_decompress_safe(reinterpret_cast<const char*>(payload), reinterpret_cast<char*>(out),
                                   int(packedSize), int(unpackedSize));
    case kPackingStored:
        if (const uint32_t count = std::min(packedSize, unpackedSize); count != 0)
            std::memcpy(out, payload, count);
        // Answers packedSize, not the count copied: with 100 packed and 120 unpacked bytes, 100
        // bytes are copied and 100 ≠ 120 marks the frame as not whole.
        return packedSize;
    default:
        return 0;
    }
}

} // namespace tessaro
