#pragma once

// The luma block rows of the coded frame: counting each row's bits, and writing each row's table
// entry, control words and packed bitfields.

#include "codec/kernels/device_words.h"
#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels {

// One invocation per block row y < NumBlocksY (position x): the sum of its blocks' bit counts into
// entry y of the row bit count buffer.
void CS_CountBitsPerRow(const EncodeCB& cb, const metal::texture2d& controlWords, DeviceWords rowBitCounts,
                        metal::uint2 position);

// One invocation per block row y < NumBlocksY (position x), after CS_GenerateRowOffsets: writes the
// row's luma row table entry and control words, and merges its blocks' bitfields one after the
// other into the row's span of the luma bit data. Only the words holding bits of the row's blocks
// are touched, and never a word beyond the row's padded span.
void CS_WriteRowData(const EncodeCB& cb, DeviceWords rowOffsets, DeviceWords chromaBlockCount,
                     DeviceWords alphaDataCount, DeviceWords output, const metal::texture2d& controlWords,
                     const metal::texture2d& bitfields, metal::uint2 position);

namespace entry {
void CS_CountBitsPerRow(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
void CS_WriteRowData(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
} // namespace entry

} // namespace tessaro::kernels
