#pragma once

// The first decode pass: every luma block's bitfield, found by running sums of the bit counts
// along its block row, copied from the luma bit data into the bitfield texture.

#include "codec/kernels/decode_cb.h"
#include "codec/kernels/device_words.h"
#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels::decode {

// Lanes of one threadgroup: the blocks of a row are taken in chunks of this many.
constexpr uint32_t kBitfieldRowLanes = 64;

struct BitfieldTexel {
    uint32_t low = 0;
    uint32_t high = 0;
};

// The 64 bits that begin at bit `bit` of the words from `firstWord` on, lowest first. When `bit`
// is a whole word, the third word is not read.
BitfieldTexel readBitfield64(DeviceWords frame, uint64_t firstWord, uint64_t bit);

// The threadgroup of block row `row`: writes texel (x, row) of the bitfield texture (RG32Uint) for
// every x < NumBlocksX. The group's lanes, its shared table of running sums and its barriers are
// played out here in order: per chunk of 64 blocks, every lane's bit count, then lane 0's
// exclusive running sums carried over from the chunk before, then every lane's fetch.
// Bit positions are 64-bit: luma bit data past 512 MB keeps its true positions, and a damaged row
// table entry reads zeros instead of wrapping around.
void CS_ReadBitfieldRowData(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                            uint32_t row);

} // namespace tessaro::kernels::decode

namespace tessaro::kernels::entry {
// Group i (of NumBlocksY x 1 x 1) serves block row i.
void CS_ReadBitfieldRowData(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
} // namespace tessaro::kernels::entry
