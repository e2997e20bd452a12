/*
 * Builds one constant table that pairs each compute kernel's name with its entry function, and
 * hands the table out as a span. The table lists the encoding kernels first, then the decoding
 * ones. It is built at compile time and has static storage, so the span stays valid for the whole
 * program.
 */
#include "codec/kernels/kernel_library.h"

#include "codec/kernels/alpha_blocks.h"
#include "codec/kernels/chroma_hierarchy.h"
#include "codec/kernels/chroma_records.h"
#include "codec/kernels/decode_bitfields.h"
#include "codec/kernels/decode_blocks.h"
#include "codec/kernels/luma_blocks.h"
#include "codec/kernels/luma_rows.h"
#include "codec/kernels/row_offsets.h"

namespace tessaro {

namespace {

namespace entry = kernels::entry;

// Each name is spelled exactly as its entry function, so a kernel is found by the same text it is
// declared under.
constexpr metal::KernelLibraryEntry kKernels[] = {
    // Encoding.
    {"CS_EncodeLumaBlocks", &entry::CS_EncodeLumaBlocks},
    {"CS_EncodeChromaBlocksHierarchy", &entry::CS_EncodeChromaBlocksHierarchy},
    {"CS_EncodeAlphaBlocks", &entry::CS_EncodeAlphaBlocks},
    {"CS_GenerateChromaOffsets", &entry::CS_GenerateChromaOffsets},
    {"CS_CountBitsPerRow", &entry::CS_CountBitsPerRow},
    {"CS_GenerateRowOffsets", &entry::CS_GenerateRowOffsets},
    {"CS_WriteAlphaData", &entry::CS_WriteAlphaData},
    {"CS_WriteRowData", &entry::CS_WriteRowData},
    {"CS_WriteChromaData", &entry::CS_WriteChromaData},
    // Decoding.
    {"CS_ReadBitfieldRowData", &entry::CS_ReadBitfieldRowData},
    {"CS_DecodeLumaChromaBlocks", &entry::CS_DecodeLumaChromaBlocks},
    {"CS_DecodeLumaChromaAlphaBlocks", &entry::CS_DecodeLumaChromaAlphaBlocks},
};

} // namespace

std::span<const metal::KernelLibraryEntry> tessaroKernelLibrary()
{
    // The array converts to a span over all twelve entries.
    return kKernels;
}

} // namespace tessaro
