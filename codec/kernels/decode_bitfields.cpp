/*
 * Copies every luma block's 64-bit bitfield out of the packed luma bit data into a texture, one
 * block row per threadgroup. A block's bit position is its row's start, read in bytes from the
 * luma row table, plus the sum of the bit counts of the blocks before it in the row, each count
 * taken from that block's control word. readBitfield64 then lifts 64 bits from any bit position,
 * straddling up to three words.
 */
#include "codec/kernels/decode_bitfields.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/decode_frame_words.h"
#include "codec/kernels/kernel_bindings.h"

namespace tessaro::kernels::decode {

BitfieldTexel readBitfield64(DeviceWords frame, uint64_t firstWord, uint64_t bit)
{
    // For example bit 40 gives the second word and shift 8, so low = (w0 >> 8) | (w1 << 24).
    const uint64_t word = firstWord + bit / 32;
    const uint32_t shift = uint32_t(bit % 32);
    // A zero shift is handled apart because w1 << 32 on a 32-bit word is undefined in C++.
    if (shift == 0)
        return {frame.load(word), frame.load(word + 1)};
    const uint32_t w0 = frame.load(word);
    const uint32_t w1 = frame.load(word + 1);
    const uint32_t w2 = frame.load(word + 2);
    return {(w0 >> shift) | (w1 << (32 - shift)), (w1 >> shift) | (w2 << (32 - shift))};
}

void CS_ReadBitfieldRowData(const DecodeCB& cb, DeviceWords frame, const metal::texture2d& bitfields,
                            uint32_t row)
{
    // A row with no blocks returns before any frame word is read.
    if (cb.NumBlocksX == 0)
        return;
    // The luma bit data starts after the chroma data and the alpha data, whose word counts the
    // header holds.
    const uint64_t lumaBitData =
        uint64_t(cb.ChromaDataOffset) + frame.load(kHeaderChromaDataWords) + frame.load(kHeaderAlphaDataWords);
    // The row table entry counts bytes; multiplying by 8 in 64 bits gives the row's first bit
    // without wrapping.
    const uint64_t rowBit = 8 * uint64_t(frame.load(uint64_t(cb.LumaRowDataOffset) + row));
    const uint64_t controlRow = uint64_t(cb.LumaControlDataOffset) + uint64_t(cb.NumBlocksX) * row;

    uint64_t slots[kBitfieldRowLanes];
    uint64_t total = 0;
    for (uint64_t x0 = 0; x0 < cb.NumBlocksX; x0 += kBitfieldRowLanes) {
        for (uint32_t t = 0; t < kBitfieldRowLanes; ++t) {
            const uint64_t x = x0 + t;
            // Lanes past the row's end count zero bits, so they leave the running sum unchanged.
            slots[t] = x < cb.NumBlocksX ? GetNumBitsFromControlWord(frame.load(controlRow + x)) : 0;
        }
        // Barrier; lane 0 alone.
        for (uint32_t t = 0; t < kBitfieldRowLanes; ++t) {
            // Exclusive sum: counts 5, 3, 7 give starts 0, 5, 8, and the total of 15 carries into
            // the next chunk as its first start.
            const uint64_t count = slots[t];
            slots[t] = total;
            total += count;
        }
        // Barrier.
        for (uint32_t t = 0; t < kBitfieldRowLanes; ++t) {
            const uint64_t x = x0 + t;
            if (x >= cb.NumBlocksX)
                break;
            const BitfieldTexel texel = readBitfield64(frame, lumaBitData, rowBit + slots[t]);
            bitfields.write(metal::uint4{texel.low, texel.high, 0, 0}, metal::uint2{uint32_t(x), row});
        }
    }
}

} // namespace tessaro::kernels::decode

namespace tessaro::kernels::entry {

void CS_ReadBitfieldRowData(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::readBitfieldRowData;
    const metal::texture2d& bitfields = arguments.texture(kBitfieldTexture);
    // A group past the texture's rows has nothing to write.
    if (group.positionInGrid.y != 0 || group.positionInGrid.z != 0 || group.positionInGrid.x >= bitfields.get_height())
        return;
    decode::CS_ReadBitfieldRowData(arguments.constant<DecodeCB>(kDecodeParams),
                                   codedFrameWords(arguments.buffer(kInputByteStream)), bitfields,
                                   group.positionInGrid.x);
}

} // namespace tessaro::kernels::entry
