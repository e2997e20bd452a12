#pragma once

// The single pass that lays the coded frame out once every size is known: block rows, chroma
// records and alpha payloads get their starts by prefix sums in block order, and the header is
// written.

#include "codec/kernels/device_words.h"
#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

namespace tessaro::kernels {

// One invocation (position 0, 0), after the row bit counts, the chroma record sizes and (with
// alpha) the alpha mode words exist:
//  - row offsets: entry y = (byte offset of row y in the luma bit data, row y's padded bit count);
//  - chroma offset table: each record size replaced by its start; the chroma data size into the
//    chroma block count buffer;
//  - with alpha (ChromaDataOffset differs from AlphaControlWordOffset): each block's start word
//    written; the alpha data size into the alpha data count buffer, 0 without alpha;
//  - header words 0 to 9.
// Needs NumChromaBlocksX and NumChromaBlocksY set in the record.
void CS_GenerateRowOffsets(const EncodeCB& cb, DeviceWords rowBitCounts, DeviceWords rowOffsets,
                           DeviceWords chromaBlockCount, DeviceWords alphaDataCount, DeviceWords output,
                           metal::uint2 position);

namespace entry {
void CS_GenerateRowOffsets(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
}

} // namespace tessaro::kernels
