/*
 * Builds each 16x16 chroma block's record in two passes over the same leaf textures. Both passes
 * derive the block's tree word from the level-2 and level-1 flags through chromaTreeWord, so the
 * size written by CS_GenerateChromaOffsets matches the layout that CS_WriteChromaData writes
 * later. Between the two passes the offset table entries must be turned from sizes into starts,
 * because the second pass reads its entry as the record's start. Leaves come from the three level
 * textures through readCell, which treats positions beyond a level's grid as zero leaves that are
 * not good.
 */
#include "codec/kernels/chroma_records.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/kernel_bindings.h"

namespace tessaro::kernels {

namespace {

// A leaf as a level texture holds it: the two words the record carries, and the flag that decides
// whether the block splits further.
struct ChromaCell {
    uint32_t endpointWord = 0;
    uint32_t indexWord = 0;
    bool good = false;
};

// A cell of one level; cells outside the level's grid are zero leaves that are not good.
ChromaCell readCell(const metal::texture2d& level, uint32_t width, uint32_t height, uint32_t step, CellPosition cell)
{
    // Checked before the read, so quadrants or sub-blocks past an odd edge never read outside the
    // level texture and always count as not good, which forces the finer split.
    if (!chromaLevelGrid(width, height, step).contains(cell.x, cell.y))
        return {};
    const metal::uint4 texel = level.read_uint(metal::uint2{cell.x, cell.y});
    // Texel x and y are the leaf's words, and any nonzero w marks the leaf good; z is not read.
    return {texel.x, texel.y, texel.w != 0};
}

// Dispatches may be wider than the block grid; invocations outside it write nothing.
bool inChromaGrid(const EncodeCB& cb, metal::uint2 block)
{
    return block.x < cb.NumChromaBlocksX && block.y < cb.NumChromaBlocksY;
}

// The block's entry of the chroma offset table.
uint64_t offsetTableWord(const EncodeCB& cb, metal::uint2 block)
{
    // Widened to 64 bits before multiplying so a large grid cannot wrap; for example block (3, 2)
    // with NumChromaBlocksX 10 is entry 23 past the table's start.
    return uint64_t(cb.ChromaOffsetDataOffset) + uint64_t(cb.NumChromaBlocksX) * block.y + block.x;
}

void storeLeaf(DeviceWords output, uint64_t word, const ChromaCell& cell)
{
    output.store(word, cell.endpointWord);
    output.store(word + 1, cell.indexWord);
}

} // namespace

uint32_t chromaTreeWord(uint32_t width, uint32_t height, const metal::texture2d& level1,
                        const metal::texture2d& level2, uint32_t blockX, uint32_t blockY)
{
    // A good 16x16 leaf settles the block, and the finer levels are not read at all.
    if (readCell(level2, width, height, 4, {blockX, blockY}).good)
        return 0;
    uint32_t tree = 0;
    for (uint32_t q = 0; q < kChromaQuadrants; ++q) {
        // Each quadrant either stays one 8x8 leaf or splits into all four of its 4x4 sub-blocks;
        // there is no partial split.
        if (readCell(level1, width, height, 2, chromaQuadrantCell(blockX, blockY, q)).good)
            tree |= chromaTreeQuadrantLeafBit(q);
        else
            for (uint32_t s = 0; s < 4; ++s)
                tree |= chromaTreeSubBlockLeafBit(q, s);
    }
    return tree;
}

void CS_GenerateChromaOffsets(const EncodeCB& cb, const metal::texture2d& level1, const metal::texture2d& level2,
                              DeviceWords output, metal::uint2 block)
{
    if (!inChromaGrid(cb, block))
        return;
    const uint32_t tree = chromaTreeWord(cb.TextureSizeX, cb.TextureSizeY, level1, level2, block.x, block.y);
    // The size depends only on the tree word, which CS_WriteChromaData recomputes from the same
    // textures.
    output.store(offsetTableWord(cb, block), chromaRecordWords(tree));
}

void CS_WriteChromaData(const EncodeCB& cb, const metal::texture2d& level0, const metal::texture2d& level1,
                        const metal::texture2d& level2, DeviceWords output, metal::uint2 block)
{
    if (!inChromaGrid(cb, block))
        return;
    const uint32_t width = cb.TextureSizeX;
    const uint32_t height = cb.TextureSizeY;
    // By now this entry holds the record's start, not the size that CS_GenerateChromaOffsets
    // stored.
    const uint32_t start = output.load(offsetTableWord(cb, block));
    const uint64_t record = uint64_t(cb.ChromaDataOffset) + start;
    const uint32_t tree = chromaTreeWord(width, height, level1, level2, block.x, block.y);

    // The tree word comes first; leaves follow from record + 1 in quadrant order, with a split
    // quadrant's sub-blocks in order s = 0 to 3, the order decodeChromaLeaves reads them back.
    output.store(record, tree);
    if (tree == 0) {
        // Whole-block leaf: the record is just the tree word and this one leaf.
        storeLeaf(output, record + 1, readCell(level2, width, height, 4, {block.x, block.y}));
        return;
    }
    uint64_t leafWord = record + 1;
    for (uint32_t q = 0; q < kChromaQuadrants; ++q) {
        if (chromaQuadrantIsLeaf(tree, q)) {
            storeLeaf(output, leafWord, readCell(level1, width, height, 2, chromaQuadrantCell(block.x, block.y, q)));
            leafWord += kChromaLeafWords;
            continue;
        }
        for (uint32_t s = 0; s < 4; ++s) {
            storeLeaf(output, leafWord,
                      readCell(level0, width, height, 1, chromaSubBlockCell(block.x, block.y, q, s)));
            leafWord += kChromaLeafWords;
        }
    }
}

namespace entry {

// Binds the constants, the two upper leaf levels and the output buffer, then runs the block kernel
// for each thread position of the group.
void CS_GenerateChromaOffsets(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::generateChromaOffsets;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const metal::texture2d& level1 = arguments.texture(kChromaLevel1Texture);
    const metal::texture2d& level2 = arguments.texture(kChromaLevel2Texture);
    const DeviceWords output(arguments.buffer(kOutputBuffer));
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_GenerateChromaOffsets(cb, level1, level2, output, position);
    });
}

// Binds all three leaf levels, since split quadrants need the 4x4 leaves, then runs the block
// kernel for each thread position.
void CS_WriteChromaData(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::writeChromaData;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const metal::texture2d& level0 = arguments.texture(kChromaLevel0Texture);
    const metal::texture2d& level1 = arguments.texture(kChromaLevel1Texture);
    const metal::texture2d& level2 = arguments.texture(kChromaLevel2Texture);
    const DeviceWords output(arguments.buffer(kOutputBuffer));
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_WriteChromaData(cb, level0, level1, level2, output, position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
