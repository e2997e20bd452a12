#pragma once

// Alpha coding: every 16x16 chroma block is cut into sixteen 4x4 sub-blocks, each fully
// transparent, fully opaque, or coded as an 8-bit min and max with sixteen 3-bit indices.

#include "codec/kernels/device_words.h"
#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels {

// Words of the alpha data buffer set aside for each chroma block's payloads.
constexpr uint32_t kAlphaStagingWordsPerBlock = 32;

struct AlphaSubBlockCode {
    uint32_t mode = 0;     // AlphaMode
    uint64_t payload = 0;  // coded sub-blocks only
};

// Sixteen alpha values, pixel j = 4 x row + column. A coded sub-block whose values are all equal
// gets index 0 everywhere.
AlphaSubBlockCode EncodeAlphaBlock(const float (&alpha)[16]);

// One invocation per chroma block (x, y): writes its mode word to the coded frame's alpha control
// pair and its payloads, packed in increasing sub-block order, to the alpha data buffer at word
// 32 b (b the block index). The start word is written by CS_GenerateRowOffsets.
void CS_EncodeAlphaBlocks(const EncodeCB& cb, const metal::texture2d& input, DeviceWords alphaData,
                          DeviceWords output, metal::uint2 block);

// One invocation per chroma block (x, y) of a frame whose alpha is not kept: every sub-block opaque,
// no payloads; what CS_EncodeAlphaBlocks writes for a picture that is opaque everywhere, without
// reading one.
void CS_EncodeOpaqueAlphaBlocks(const EncodeCB& cb, DeviceWords output, metal::uint2 block);

// One invocation per block index b < N (position x): copies the block's payloads from the alpha
// data buffer to ChromaDataOffset + chroma data size + its start.
void CS_WriteAlphaData(const EncodeCB& cb, DeviceWords chromaBlockCount, DeviceWords alphaData, DeviceWords output,
                       metal::uint2 position);

namespace entry {
void CS_EncodeAlphaBlocks(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
void CS_WriteAlphaData(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
} // namespace entry

} // namespace tessaro::kernels
