// Whole frames through the kernels in pass-chain order: the layout of the coded frame, its bounds,
// its independence from the order in which threadgroups run, and what a reader finds in it.

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_reader.h"
#include "codec/kernels/kernel_library.h"
#include "tests/codec/encode_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using namespace tessaro;
using codec_test::ChainSettings;
using codec_test::EncodedFrame;
using codec_test::GroupOrder;

// Collects every name in the table and checks each of the nine encode kernels is among them with a
// non-null entry; a set cannot show a name listed twice.
TEST(KernelLibrary, ListsEveryEncodeKernelByName)
{
    std::set<std::string> names;
    for (const auto& kernel : tessaroKernelLibrary()) {
        EXPECT_NE(kernel.entry, nullptr) << kernel.name;
        names.insert(kernel.name);
    }
    for (const char* name : {"CS_EncodeLumaBlocks", "CS_EncodeChromaBlocksHierarchy", "CS_EncodeAlphaBlocks",
                             "CS_GenerateChromaOffsets", "CS_CountBitsPerRow", "CS_GenerateRowOffsets",
                             "CS_WriteAlphaData", "CS_WriteRowData", "CS_WriteChromaData"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Every structural promise of the format, checked on one encoded frame.
void expectWellFormed(const EncodedFrame& frame)
{
    // The header's coded size must be a whole number of words within the layout's bounds, and
    // every word after it must still be zero.
    const CodedFrameLayout& l = frame.layout;
    const std::vector<uint32_t>& out = frame.output;
    const uint32_t codedBytes = frame.codedBytes();
    ASSERT_EQ(codedBytes % 4, 0u);
    ASSERT_GE(codedBytes, l.minCodedBytes());
    ASSERT_LE(codedBytes, l.maxCodedBytes());
    EXPECT_TRUE(std::all_of(out.begin() + codedBytes / 4, out.end(), [](uint32_t w) { return w == 0; }))
        << "words written past the frame";

    const auto reader = CodedFrameReader::open(frame.words());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->layout(), l);
    EXPECT_TRUE(reader->headerConsistent());
    EXPECT_EQ(out[kHeaderWidth], l.width);
    EXPECT_EQ(out[kHeaderHeight], l.height);

    // Luma: rows one after another, padded to words; unused control words zero.
    uint32_t rowByte = 0;
    // Rebuilds each luma row's start from the control words: the bits of a row's blocks, padded by
    // paddedRowBits, become that row's byte length, and the sum must equal the header's luma byte
    // count.
    for (uint32_t y = 0; y < l.numBlocksY; ++y) {
        EXPECT_EQ(out[kLumaRowDataOffset + y], rowByte) << "row " << y;
        uint32_t bits = 0;
        for (uint32_t x = 0; x < l.numBlocksX; ++x)
            bits += GetNumBitsFromControlWord(out[l.lumaControlDataOffset + l.numBlocksX * y + x]);
        rowByte += paddedRowBits(bits) / 8;
    }
    EXPECT_EQ(out[kHeaderLumaBitDataBytes], rowByte);
    // Control words from the last luma block up to the alpha control words are unused and must be
    // zero.
    for (uint32_t w = l.lumaControlDataOffset + l.numLumaBlocks(); w < l.alphaControlWordOffset; ++w)
        ASSERT_EQ(out[w], 0u) << "control word " << w;

    // Chroma records: packed in block order without gaps, tree words well formed.
    uint32_t chromaWords = 0;
    // Each chroma block's offset must equal the word count of all records before it, so records
    // sit back to back in block order.
    for (uint32_t b = 0; b < l.numChromaBlocks; ++b) {
        EXPECT_EQ(out[l.chromaOffsetDataOffset + b], chromaWords) << "block " << b;
        const uint32_t tree = out[l.chromaDataOffset + chromaWords];
        // Bits 4 to 15 of a tree word must be clear; for a nonzero tree, each quadrant's four bits
        // at 16+4q are 0 for a leaf and 0xF for a split one.
        EXPECT_EQ(tree & 0xFFF0u, 0u);
        for (uint32_t q = 0; q < 4 && tree != 0; ++q) {
            const uint32_t subBits = (tree >> (16 + 4 * q)) & 0xFu;
            EXPECT_TRUE(chromaQuadrantIsLeaf(tree, q) ? subBits == 0 : subBits == 0xFu) << std::hex << tree;
        }
        chromaWords += chromaRecordWords(tree);
    }
    EXPECT_EQ(out[kHeaderChromaDataWords], chromaWords);

    // Alpha: starts in block order, two words per coded sub-block, no mode 3.
    uint32_t alphaWords = 0;
    // Each block has two alpha control words: the modes word and the start of its payload.
    if (l.hasAlpha) {
        for (uint32_t b = 0; b < l.numChromaBlocks; ++b) {
            const uint32_t modes = out[l.alphaControlWordOffset + 2 * b];
            // Modes sit in two-bit fields, so shifting right by one and masking even bits leaves a
            // bit set only where a field is 0b11, for example 0b1100 gives 0b0100.
            EXPECT_EQ(modes & (modes >> 1) & 0x55555555u, 0u) << "mode 3 in block " << b;
            EXPECT_EQ(out[l.alphaControlWordOffset + 2 * b + 1], alphaWords);
            alphaWords += alphaPayloadWordsOfBlock(modes);
        }
    }
    EXPECT_EQ(out[kHeaderAlphaDataWords], alphaWords);
    // The total must be the words up to the end of the chroma and alpha records plus the luma
    // bytes, so nothing sits between them unaccounted for.
    EXPECT_EQ(codedBytes, 4 * (l.chromaDataOffset + chromaWords + alphaWords) + rowByte);
}

// Every pixel's walk through the frame arrives at what the block passes computed for it.
void expectReaderFindsTheBlockResults(const EncodedFrame& frame)
{
    // Walks every pixel through the reader and compares what it finds with the textures the block
    // passes left.
    const CodedFrameLayout& l = frame.layout;
    const auto reader = CodedFrameReader::open(frame.words());
    ASSERT_TRUE(reader);
    for (uint32_t y = 0; y < l.height; ++y)
        for (uint32_t x = 0; x < l.width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const auto luma = reader->locateLuma(x, y);
            ASSERT_TRUE(luma);
            ASSERT_EQ(luma->controlWord, frame.controlWords.texel(x / 4, y / 4).x);
            const metal::uint4 texel = frame.bitfields.texel(x / 4, y / 4);
            const uint64_t bitfield = joinWords(texel.x, texel.y);
            const uint32_t b = luma->bitsPerPixel;
            // The index lies at the row's bit offset inside the block plus b bits per earlier
            // pixel of that row; for example b = 2 and x % 4 = 3 start it 6 bits after the row
            // offset, masked to 2 bits.
            const uint32_t at = lumaRowBitOffset(luma->controlWord, y % 4) + (x % 4) * b;
            ASSERT_EQ(luma->index, uint32_t(bitfield >> at) & ((1u << b) - 1));

            const auto leaf = reader->locateChromaLeaf(x, y);
            ASSERT_TRUE(leaf);
            // A leaf of side 16 is read from level 2, side 8 from level 1 and any other side from
            // level 0.
            const uint32_t level = leaf->side == 16 ? 2 : leaf->side == 8 ? 1 : 0;
            const metal::uint4 cell = frame.chromaLevels[level].texel(x / leaf->side, y / leaf->side);
            ASSERT_EQ(leaf->endpointWord, cell.x);
            ASSERT_EQ(leaf->indexWord, cell.y);
            // The w flag of a level-2 cell is 1 only when the 16-pixel leaf was kept; level 1 is
            // checked only below an unkept level 2.
            ASSERT_EQ(frame.chromaLevels[2].texel(x / 16, y / 16).w, level == 2 ? 1u : 0u);
            if (level < 2) {
                ASSERT_EQ(frame.chromaLevels[1].texel(x / 8, y / 8).w, level == 1 ? 1u : 0u);
            }

            const auto alpha = reader->locateAlpha(x, y);
            ASSERT_EQ(alpha.has_value(), l.hasAlpha);
            if (alpha && alpha->mode == kAlphaCoded) {
                const uint32_t block = l.chromaBlockIndex(x / 16, y / 16);
                // The staged alpha data holds 32 words per chroma block, and the sub-block's
                // payload starts at its word offset inside that block.
                const uint32_t staged = 32 * block + alphaPayloadWordOfSubBlock(alpha->modeWord, alpha->subBlock);
                ASSERT_EQ(alpha->payload, joinWords(frame.alphaData[staged], frame.alphaData[staged + 1]));
            }
        }
}

struct SizeCase {
    uint32_t width, height;
};
// Sizes under one block, not multiples of 4 or 16, and wide but short, so edge blocks are
// exercised.
const SizeCase kSizes[] = {{1, 1}, {5, 3}, {12, 12}, {17, 17}, {33, 20}, {64, 48}, {100, 9}};

TEST(EncodeChain, FramesAreWellFormedAndReadable)
{
    for (const SizeCase& size : kSizes)
        for (bool hasAlpha : {true, false}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (hasAlpha ? " alpha" : ""));
            ChainSettings settings;
            settings.hasAlpha = hasAlpha;
            const EncodedFrame frame = encodeFrame(codec_test::makeTestPicture(size.width, size.height), settings);
            expectWellFormed(frame);
            expectReaderFindsTheBlockResults(frame);
        }
}

TEST(EncodeChain, FrameWithoutAlphaHasNoAlphaDataWhateverTheCountHeld)
{
    ChainSettings settings;
    settings.hasAlpha = false;
    // A nonzero stale count shows that a frame without alpha does not take its alpha size from the
    // count buffer.
    settings.staleCount = 12345;
    const EncodedFrame frame = encodeFrame(codec_test::makeTestPicture(40, 24), settings);
    const auto& out = frame.output;
    EXPECT_EQ(out[kHeaderAlphaDataWords], 0u);
    // Without alpha, chroma data starts where the alpha control words would start, so they take no
    // room.
    EXPECT_EQ(out[kHeaderChromaDataOffset], out[kHeaderAlphaControlWordOffset]);
    EXPECT_EQ(frame.codedBytes(), 4 * (out[kHeaderChromaDataOffset] + out[kHeaderChromaDataWords]) +
                                      out[kHeaderLumaBitDataBytes]);
    expectWellFormed(frame);
}

TEST(EncodeChain, BytesDoNotDependOnTheOrderOfThreadgroups)
{
    const auto picture = codec_test::makeTestPicture(72, 40, 3);
    ChainSettings settings;
    const EncodedFrame forward = encodeFrame(picture, settings);
    settings.order = GroupOrder::Reverse;
    const EncodedFrame reverse = encodeFrame(picture, settings);
    settings.order = GroupOrder::Parallel;
    const EncodedFrame parallel = encodeFrame(picture, settings);
    // Whole output buffers are compared, including the zero tail past the coded frame.
    EXPECT_EQ(forward.output, reverse.output);
    EXPECT_EQ(forward.output, parallel.output);
    // Nonzero alpha data makes sure the comparison covers the alpha write pass as well.
    EXPECT_GT(forward.output[kHeaderAlphaDataWords], 0u);
}

TEST(EncodeChain, FramesReachTheirBounds)
{
    // Finest thresholds and alpha that is neither transparent nor opaque anywhere: every luma row
    // at four bits, every chroma block fully split, every alpha sub-block coded.
    const auto busy = codec_test::makePicture(40, 24, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        // The alpha channel stays between 60 and 149, never 0 or 255.
        return {uint8_t(x * 37 + y * 11), uint8_t(x * x + y * 91), uint8_t(x * y * 13), uint8_t(60 + (x * 7 + y) % 90)};
    });
    ChainSettings finest;
    finest.lumaThreshold = 0.0f;
    finest.chromaThreshold = 0.0f;
    const EncodedFrame largest = encodeFrame(busy, finest);
    EXPECT_EQ(largest.codedBytes(), largest.layout.maxCodedBytes());
    // The header's chroma data offset points at the first block's tree word, which must be fully
    // split.
    EXPECT_EQ(largest.output[largest.output[kHeaderChromaDataOffset]], kFullySplitChromaTree);

    // A flat black, opaque picture at coarse thresholds: one bit everywhere, single leaves, no payload.
    const auto flat = codec_test::makePicture(40, 24, [](uint32_t, uint32_t) -> std::array<uint8_t, 4> {
        return {0, 0, 0, 255};
    });
    ChainSettings coarse;
    coarse.chromaThreshold = 1.0f;
    const EncodedFrame smallest = encodeFrame(flat, coarse);
    EXPECT_EQ(smallest.codedBytes(), smallest.layout.minCodedBytes());
    // A single-leaf chroma record takes three words, so every block must have one.
    EXPECT_EQ(smallest.output[kHeaderChromaDataWords], 3 * smallest.layout.numChromaBlocks);
    expectWellFormed(largest);
    expectWellFormed(smallest);
}

TEST(EncodeChain, EdgeBlocksCodeThePictureWithItsLastColumnAndRowRepeated)
{
    for (const SizeCase& size : {SizeCase{1, 1}, SizeCase{5, 3}, SizeCase{12, 12}, SizeCase{17, 17}, SizeCase{30, 9}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const auto picture = codec_test::makeTestPicture(size.width, size.height, 7);
        // Rounds up to whole 16-pixel chroma blocks: 17 becomes 32 and 1 becomes 16.
        const uint32_t fullWidth = 16 * ceilDiv(size.width, 16);
        const uint32_t fullHeight = 16 * ceilDiv(size.height, 16);
        const auto extended = codec_test::makePicture(fullWidth, fullHeight, [&](uint32_t x, uint32_t y) {
            return picture.pixel(std::min(x, size.width - 1), std::min(y, size.height - 1));
        });
        const EncodedFrame edge = encodeFrame(picture);
        const EncodedFrame full = encodeFrame(extended);

        // A failed ASSERT here returns from the lambda only, so each texture stops at its first
        // differing texel.
        const auto sameTexels = [](const codec_test::Texture& a, const codec_test::Texture& b) {
            for (uint32_t y = 0; y < a.view.get_height(); ++y)
                for (uint32_t x = 0; x < a.view.get_width(); ++x) {
                    const metal::uint4 p = a.texel(x, y), q = b.texel(x, y);
                    ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w) << x << "," << y;
                }
        };
        sameTexels(edge.controlWords, full.controlWords);
        sameTexels(edge.bitfields, full.bitfields);
        for (uint32_t level = 0; level < 3; ++level)
            sameTexels(edge.chromaLevels[level], full.chromaLevels[level]);
        EXPECT_EQ(edge.alphaData, full.alphaData);
        // Only the modes word of each block is compared; the payload start word is left out.
        for (uint32_t b = 0; b < edge.layout.numChromaBlocks; ++b)
            EXPECT_EQ(edge.output[edge.layout.alphaControlWordOffset + 2 * b],
                      full.output[full.layout.alphaControlWordOffset + 2 * b]);
    }
}

TEST(EncodeChain, FullHdFrame)
{
    const EncodedFrame frame = encodeFrame(codec_test::makeTestPicture(1920, 1080));
    const auto& out = frame.output;
    // The first six header words of this frame, fixed to catch any change in the coded result.
    const uint32_t header[6] = {1920, 1080, 280, 8440, 139000, 155320};
    for (uint32_t w = 0; w < 6; ++w)
        EXPECT_EQ(out[w], header[w]) << "word " << w;
    // The output buffer's size in bytes, which is room for the upper bound.
    EXPECT_EQ(out.size() * 4, 3779680u);
    expectWellFormed(frame);
}

} // namespace
