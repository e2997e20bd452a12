/*
 * Lays out the coded frame in one thread once every size is known, by running totals in block
 * order. Luma row bit counts become (byte start, padded bits) pairs in the row offset buffer. The
 * chroma offset table in the output is rewritten in place from record sizes to record starts. With
 * alpha, each block's start word goes after its mode word. The header is written last because it
 * needs all three totals. The entry wrapper binds the buffers and calls the kernel for each thread
 * of the group.
 */
#include "codec/kernels/row_offsets.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/kernel_bindings.h"

namespace tessaro::kernels {

namespace {

// Byte size of the luma bit data; fills the row offset buffer.
uint32_t layOutRows(const EncodeCB& cb, DeviceWords rowBitCounts, DeviceWords rowOffsets)
{
    // Rows are laid end to end. For example, padded counts of 64 and 128 bits give starts 0 and 8,
    // and the function returns 24.
    uint32_t byteOffset = 0;
    for (uint32_t y = 0; y < cb.NumBlocksY; ++y) {
        const uint32_t padded = paddedRowBits(rowBitCounts.load(y));
        // Each row takes two words, at 2y and 2y + 1. The index is widened so that 2y cannot wrap
        // in 32 bits.
        rowOffsets.store(2 * uint64_t(y), byteOffset);
        rowOffsets.store(2 * uint64_t(y) + 1, padded);
        byteOffset += padded / 8;
    }
    return byteOffset;
}

// Chroma data words; turns the chroma offset table from record sizes into starts.
uint32_t layOutChromaRecords(const EncodeCB& cb, DeviceWords output, uint64_t blocks)
{
    uint32_t words = 0;
    for (uint64_t b = 0; b < blocks; ++b) {
        // Each size is read before its slot is overwritten with the running start. For example,
        // sizes 3, 5, 2 become 0, 3, 8, and 10 is returned.
        const uint64_t entry = uint64_t(cb.ChromaOffsetDataOffset) + b;
        const uint32_t size = output.load(entry);
        output.store(entry, words);
        words += size;
    }
    return words;
}

// Alpha data words; writes each block's start word after its mode word.
uint32_t layOutAlphaPayloads(const EncodeCB& cb, DeviceWords output, uint64_t blocks)
{
    uint32_t words = 0;
    for (uint64_t b = 0; b < blocks; ++b) {
        // Each block has two words: the mode word that sets its payload size, then the slot for
        // its start.
        const uint64_t controlPair = uint64_t(cb.AlphaControlWordOffset) + 2 * b;
        output.store(controlPair + 1, words);
        words += alphaPayloadWordsOfBlock(output.load(controlPair));
    }
    return words;
}

} // namespace

void CS_GenerateRowOffsets(const EncodeCB& cb, DeviceWords rowBitCounts, DeviceWords rowOffsets,
                           DeviceWords chromaBlockCount, DeviceWords alphaDataCount, DeviceWords output,
                           metal::uint2 position)
{
    // The sums are sequential, so only one thread does any work.
    if (position.x != 0 || position.y != 0)
        return;
    // The product is widened so that a large block grid cannot wrap in 32 bits.
    const uint64_t blocks = uint64_t(cb.NumChromaBlocksX) * cb.NumChromaBlocksY;
    // The layout gives these two offsets the same value when it has no alpha section.
    const bool hasAlpha = cb.ChromaDataOffset != cb.AlphaControlWordOffset;

    const uint32_t lumaBytes = layOutRows(cb, rowBitCounts, rowOffsets);
    const uint32_t chromaWords = layOutChromaRecords(cb, output, blocks);
    // The alpha count buffer is written even without alpha, so it always holds this frame's value.
    const uint32_t alphaWords = hasAlpha ? layOutAlphaPayloads(cb, output, blocks) : 0;
    chromaBlockCount.store(0, chromaWords);
    alphaDataCount.store(0, alphaWords);

    // The last word is a byte count. It takes the words before the chroma data plus the chroma and
    // alpha words, times four, plus the luma bytes. For example, 100, 10, 5 words and 24 bytes
    // give 484.
    const uint32_t header[kHeaderWords] = {
        cb.TextureSizeX,
        cb.TextureSizeY,
        cb.ChromaOffsetDataOffset,
        cb.LumaControlDataOffset,
        cb.AlphaControlWordOffset,
        cb.ChromaDataOffset,
        lumaBytes,
        chromaWords,
        alphaWords,
        4 * (alphaWords + cb.ChromaDataOffset + chromaWords) + lumaBytes,
    };
    for (uint32_t i = 0; i < kHeaderWords; ++i)
        output.store(i, header[i]);
}

namespace entry {

void CS_GenerateRowOffsets(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::generateRowOffsets;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const DeviceWords rowBitCounts(arguments.buffer(kRowBitCountBuffer));
    const DeviceWords rowOffsets(arguments.buffer(kRowOffsetCountBuffer));
    const DeviceWords chromaBlockCount(arguments.buffer(kChromaBlockCountBuffer));
    const DeviceWords alphaDataCount(arguments.buffer(kAlphaDataCountBuffer));
    const DeviceWords output(arguments.buffer(kOutputBuffer));
    // Every thread of the group calls in, and the kernel returns at once for all positions but (0,
    // 0).
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_GenerateRowOffsets(cb, rowBitCounts, rowOffsets, chromaBlockCount, alphaDataCount, output,
                                       position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
