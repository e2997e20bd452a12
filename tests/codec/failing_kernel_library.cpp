/*
 * Replaces the codec's kernel table with one whose row-offset, chroma-write and two luma-chroma
 * decode entries are wrappers; the rest point straight at the real kernels. Each wrapper reads one
 * of three atomic flags every time a threadgroup runs, so a test can set a flag between frames, or
 * from another thread, and make the next dispatch skip or throw. With every flag false, each
 * wrapper forwards to its real kernel and frames come out as with the real table.
 */
#include "tests/codec/failing_kernel_library.h"

#include "codec/kernels/alpha_blocks.h"
#include "codec/kernels/chroma_hierarchy.h"
#include "codec/kernels/chroma_records.h"
#include "codec/kernels/decode_bitfields.h"
#include "codec/kernels/decode_blocks.h"
#include "codec/kernels/kernel_library.h"
#include "codec/kernels/luma_blocks.h"
#include "codec/kernels/luma_rows.h"
#include "codec/kernels/row_offsets.h"

#include <stdexcept>

namespace codec_test {

// Flags read by the wrappers below at every threadgroup; all start false.
std::atomic<bool> g_skipRowOffsets{false};
std::atomic<bool> g_throwInChromaWrite{false};
std::atomic<bool> g_throwInDecode{false};

namespace {

namespace entry = tessaro::kernels::entry;

// When skipped, the dispatch runs but writes nothing.
void rowOffsetsUnlessSkipped(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    if (!g_skipRowOffsets)
        entry::CS_GenerateRowOffsets(arguments, group);
}

void chromaWriteUnlessThrowing(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    // Throws before the real kernel runs, so none of this threadgroup's chroma writes happen.
    if (g_throwInChromaWrite)
        throw std::runtime_error("chroma write failed");
    entry::CS_WriteChromaData(arguments, group);
}

// One wrapper shape for both decode kernels, each instantiation forwarding to the kernel given as
// its template argument.
template <void (*kernel)(const metal::KernelArguments&, const metal::Threadgroup&)>
void decodeUnlessThrowing(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    if (g_throwInDecode)
        throw std::runtime_error("decode failed");
    kernel(arguments, group);
}

// Names match the codec's kernel names, so lookups by name find the wrappers in place of the real
// entries.
constexpr metal::KernelLibraryEntry kKernels[] = {
    {"CS_EncodeLumaBlocks", &entry::CS_EncodeLumaBlocks},
    {"CS_EncodeChromaBlocksHierarchy", &entry::CS_EncodeChromaBlocksHierarchy},
    {"CS_EncodeAlphaBlocks", &entry::CS_EncodeAlphaBlocks},
    {"CS_GenerateChromaOffsets", &entry::CS_GenerateChromaOffsets},
    {"CS_CountBitsPerRow", &entry::CS_CountBitsPerRow},
    {"CS_GenerateRowOffsets", &rowOffsetsUnlessSkipped},
    {"CS_WriteAlphaData", &entry::CS_WriteAlphaData},
    {"CS_WriteRowData", &entry::CS_WriteRowData},
    {"CS_WriteChromaData", &chromaWriteUnlessThrowing},
    {"CS_ReadBitfieldRowData", &entry::CS_ReadBitfieldRowData},
    {"CS_DecodeLumaChromaBlocks", &decodeUnlessThrowing<&entry::CS_DecodeLumaChromaBlocks>},
    {"CS_DecodeLumaChromaAlphaBlocks", &decodeUnlessThrowing<&entry::CS_DecodeLumaChromaAlphaBlocks>},
};

} // namespace

} // namespace codec_test

std::span<const metal::KernelLibraryEntry> tessaro::tessaroKernelLibrary()
{
    return codec_test::kKernels;
}
