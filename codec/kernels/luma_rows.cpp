/*
 * Two passes over the luma block rows, each run with one invocation per block row.
 * CS_CountBitsPerRow sums a row's bit counts from its blocks' control words. CS_WriteRowData runs
 * once the row offsets are filled: it copies each row's control words into the output and packs
 * the row's bitfields back to back into that row's span of the luma bit data.
 */
#include "codec/kernels/luma_rows.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/kernels/kernel_bindings.h"

namespace tessaro::kernels {

namespace {

// The grid's x runs over block rows, so only invocations in grid row 0 with x below NumBlocksY do
// work, and the rest return.
bool isBlockRow(const EncodeCB& cb, metal::uint2 position) { return position.y == 0 && position.x < cb.NumBlocksY; }

uint32_t controlWordAt(const metal::texture2d& controlWords, uint32_t x, uint32_t y)
{
    return controlWords.read_uint(metal::uint2{x, y}).x;
}

// ORs the low `count` bits of a block's bitfield into the words from firstWord on, starting at
// bit `bit`; words at or beyond endWord are left alone.
void mergeBitfield(DeviceWords output, uint64_t firstWord, uint64_t endWord, uint64_t bit, uint64_t bitfield,
                   uint32_t count)
{
    // With count 64 the shift would equal the type's width, which is undefined, so the mask is
    // skipped; otherwise the mask clears bits at or above count.
    if (count < 64)
        bitfield &= (uint64_t(1) << count) - 1;
    const uint64_t word = firstWord + bit / 32;
    const uint32_t shift = uint32_t(bit % 32);
    // A field can straddle three words. With shift 30 and count 40, piece 0 puts field bits 0 to 1
    // at the top of word, piece 1 holds bits 2 to 33 and piece 2 bits 34 to 39. Piece 2 needs a
    // shift above 0, so 64 - shift stays below 64.
    const uint32_t pieces[3] = {
        uint32_t(bitfield << shift),
        shift + count > 32 ? uint32_t(bitfield >> (32 - shift)) : 0u,
        shift + count > 64 ? uint32_t(bitfield >> (64 - shift)) : 0u,
    };
    // Pieces are merged rather than stored because neighbouring blocks share boundary words;
    // pieces at or past endWord are dropped, which keeps writes inside the row's padded span.
    for (uint32_t i = 0; i < 3; ++i)
        if (word + i < endWord)
            output.merge(word + i, pieces[i]);
}

} // namespace

void CS_CountBitsPerRow(const EncodeCB& cb, const metal::texture2d& controlWords, DeviceWords rowBitCounts,
                        metal::uint2 position)
{
    if (!isBlockRow(cb, position))
        return;
    const uint32_t row = position.x;
    uint32_t bits = 0;
    for (uint32_t x = 0; x < cb.NumBlocksX; ++x)
        bits += GetNumBitsFromControlWord(controlWordAt(controlWords, x, row));
    rowBitCounts.store(row, bits);
}

void CS_WriteRowData(const EncodeCB& cb, DeviceWords rowOffsets, DeviceWords chromaBlockCount,
                     DeviceWords alphaDataCount, DeviceWords output, const metal::texture2d& controlWords,
                     const metal::texture2d& bitfields, metal::uint2 position)
{
    if (!isBlockRow(cb, position))
        return;
    const uint32_t row = position.x;
    // The luma bit data follows the chroma and alpha data, so its first word is ChromaDataOffset
    // plus both counts, each read from word 0 of its buffer.
    const uint64_t lumaBitData = uint64_t(cb.ChromaDataOffset) + chromaBlockCount.load(0) + alphaDataCount.load(0);
    // Each row has two words in rowOffsets: its byte offset into the luma bit data and its padded
    // bit count.
    const uint32_t rowByte = rowOffsets.load(2 * uint64_t(row));
    const uint32_t paddedBits = rowOffsets.load(2 * uint64_t(row) + 1);
    output.store(uint64_t(cb.LumaRowDataOffset) + row, rowByte);

    const uint64_t firstWord = lumaBitData + rowByte / 4;
    // A padded count of 96 bits gives a span of three words.
    const uint64_t endWord = firstWord + paddedBits / 32;
    // Control words are laid out row-major from LumaControlDataOffset, NumBlocksX per row.
    const uint64_t controlRow = uint64_t(cb.LumaControlDataOffset) + uint64_t(cb.NumBlocksX) * row;
    uint64_t bit = 0;
    for (uint32_t x = 0; x < cb.NumBlocksX; ++x) {
        const uint32_t controlWord = controlWordAt(controlWords, x, row);
        const metal::uint4 bitfield = bitfields.read_uint(metal::uint2{x, row});
        const uint32_t count = GetNumBitsFromControlWord(controlWord);
        output.store(controlRow + x, controlWord);
        mergeBitfield(output, firstWord, endWord, bit, joinWords(bitfield.x, bitfield.y), count);
        bit += count;
    }
}

namespace entry {

void CS_CountBitsPerRow(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::countBitsPerRow;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const metal::texture2d& controlWords = arguments.texture(kControlWordTexture);
    const DeviceWords rowBitCounts(arguments.buffer(kRowBitCountBuffer));
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_CountBitsPerRow(cb, controlWords, rowBitCounts, position);
    });
}

void CS_WriteRowData(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::writeRowData;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const DeviceWords rowOffsets(arguments.buffer(kRowOffsetCountBuffer));
    const DeviceWords chromaBlockCount(arguments.buffer(kChromaBlockCountBuffer));
    const DeviceWords alphaDataCount(arguments.buffer(kAlphaDataCountBuffer));
    const DeviceWords output(arguments.buffer(kOutputBuffer));
    const metal::texture2d& controlWords = arguments.texture(kControlWordTexture);
    const metal::texture2d& bitfields = arguments.texture(kBitfieldTexture);
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_WriteRowData(cb, rowOffsets, chromaBlockCount, alphaDataCount, output, controlWords, bitfields,
                                 position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
