/*
 * Codes the chroma of one level of a hierarchy of cell sizes. A cell of step s covers 4s x 4s
 * pixels and becomes one 4x4 leaf, sampled at every s-th pixel, made of two 8-bit U,V endpoints
 * and a 2-bit palette index per sample. The leaf is decoded again and spread bilinearly over the
 * cell, and its mean U,V error decides the good flag stored with it in the level texture. The
 * entry either runs one thread per cell on the scalar path or, for groups eight cells wide,
 * gathers eight cells' pixels and hands them to the lane functions.
 */
#include "codec/kernels/chroma_hierarchy.h"

#include "codec/coded_frame/coded_frame_fields.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/clamped_picture.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/kernels/lane_functions.h"
#include "codec/kernels/lane_vectors.h"
#include "codec/kernels/picture_planes.h"

#include <algorithm>
#include <cstring>

namespace tessaro::kernels {

namespace {

Chroma chromaOf(const metal::float4& pixel)
{
    const YUV yuv = RGBToYUV(pixel);
    return {yuv.u, yuv.v};
}

Chroma mix(Chroma p, Chroma q, float t) { return {p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t}; }

// Endpoints quantise to 8-bit levels, capped at kChromaLevelsMax: 0.5 x 255 = 127.5 goes down to
// 127 and up to 128.
uint32_t quantiseDown(float value) { return std::min(truncateToUnsigned(value * 255.0f), kChromaLevelsMax); }
uint32_t quantiseUp(float value) { return std::min(truncateToUnsigned(value * 255.0f + 1.0f), kChromaLevelsMax); }

} // namespace

uint32_t GetFurthestChroma(const Chroma (&samples)[16], Chroma from)
{
    // Ties keep the earliest sample, so sixteen equal samples give index 0.
    uint32_t furthest = 0;
    float furthestDistance = squaredDistance(samples[0], from);
    for (uint32_t i = 1; i < 16; ++i) {
        const float distance = squaredDistance(samples[i], from);
        if (distance > furthestDistance) {
            furthest = i;
            furthestDistance = distance;
        }
    }
    return furthest;
}

ChromaEndpointPair chooseChromaEndpoints(const Chroma (&samples)[16])
{
    // Two passes find a distant pair: the sample furthest from the first sample, then the sample
    // furthest from that one.
    const Chroma e1 = samples[GetFurthestChroma(samples, samples[0])];
    const Chroma e2 = samples[GetFurthestChroma(samples, e1)];
    // The endpoint with the smaller U² + V² becomes a and the other b; on a tie e2 is a.
    if (squaredLength(e2.u, e2.v) > squaredLength(e1.u, e1.v))
        return {e1, e2};
    return {e2, e1};
}

void chromaPalette(Chroma a, Chroma b, Chroma (&palette)[4])
{
    // The entries lie at 0, 1/3, 2/3 and 1 of the way from a to b, each named by a 2-bit index.
    palette[0] = a;
    palette[1] = {kPaletteTwoThirds * a.u + kPaletteOneThird * b.u, kPaletteTwoThirds * a.v + kPaletteOneThird * b.v};
    palette[2] = {kPaletteOneThird * a.u + kPaletteTwoThirds * b.u, kPaletteOneThird * a.v + kPaletteTwoThirds * b.v};
    palette[3] = b;
}

uint32_t EncodeChromaRow(const Chroma (&row)[4], const Chroma (&palette)[4])
{
    uint32_t indices = 0;
    // Each pixel's residual against its chosen entry is added to the next pixel of the row before
    // that pixel is matched, and the sum is clamped to 0 to 1. The carry lives only within one
    // call, so each row starts afresh.
    Chroma carry;
    for (uint32_t c = 0; c < 4; ++c) {
        const Chroma value{clamp01(row[c].u + carry.u), clamp01(row[c].v + carry.v)};
        Chroma residual[4];
        float distance[4];
        for (uint32_t k = 0; k < 4; ++k) {
            residual[k] = {value.u - palette[k].u, value.v - palette[k].v};
            distance[k] = squaredLength(residual[k].u, residual[k].v);
        }
        // Strict comparisons send ties to the higher index: equal nearest distances to entries 0
        // and 1 choose 1.
        uint32_t index = 3;
        if (distance[0] < distance[1] && distance[0] < distance[2] && distance[0] < distance[3])
            index = 0;
        else if (distance[1] < distance[2] && distance[1] < distance[3])
            index = 1;
        else if (distance[2] < distance[3])
            index = 2;
        // Pixel c's index takes bits 2c and 2c + 1, so a row fills 8 bits.
        indices |= index << (2 * c);
        carry = residual[index];
    }
    return indices;
}

ChromaLeaf EncodeChromaBlock(const Chroma (&samples)[4][4])
{
    Chroma flat[16];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            flat[4 * r + c] = samples[r][c];
    const ChromaEndpointPair endpoints = chooseChromaEndpoints(flat);

    // A goes one step down and B one step up, so that the quantised pair brackets both.
    const ChromaEndpoints quantised{quantiseDown(endpoints.a.u), quantiseDown(endpoints.a.v),
                                    quantiseUp(endpoints.b.u), quantiseUp(endpoints.b.v)};
    // The palette is built from the quantised endpoints, the values a decoder reconstructs, so
    // each index is chosen against what will be decoded.
    const Chroma a{float(quantised.au) * kInv255, float(quantised.av) * kInv255};
    const Chroma b{float(quantised.bu) * kInv255, float(quantised.bv) * kInv255};
    Chroma palette[4];
    chromaPalette(a, b, palette);

    ChromaLeaf leaf;
    leaf.endpointWord = makeChromaEndpointWord(quantised);
    for (uint32_t r = 0; r < 4; ++r)
        leaf.indexWord |= EncodeChromaRow(samples[r], palette) << (8 * r);
    return leaf;
}

void DecodeChromaBlock(const ChromaLeaf& leaf, Chroma (&grid)[4][4])
{
    const ChromaEndpoints e = chromaEndpoints(leaf.endpointWord);
    const Chroma a{float(e.au) * kInv255, float(e.av) * kInv255};
    const Chroma b{float(e.bu) * kInv255, float(e.bv) * kInv255};
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            // Index i decodes to a + i/3 (b - a): 0 gives a and 3 gives b.
            const float i = float(chromaSampleIndex(leaf.indexWord, r, c));
            grid[r][c] = {i * kOneThird * (b.u - a.u) + a.u, i * kOneThird * (b.v - a.v) + a.v};
        }
}

namespace {

// The leaf's decoded grid extended by one column (repeating the last) and one row (extrapolated);
// the corner averages its two neighbours.
void extendedErrorGrid(const ChromaLeaf& leaf, Chroma (&g)[5][5])
{
    Chroma decoded[4][4];
    DecodeChromaBlock(leaf, decoded);
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c)
            g[r][c] = decoded[r][c];
        // Column 4 repeats column 3, so the last sample's value holds out to the cell's right
        // edge.
        g[r][4] = g[r][3];
    }
    for (uint32_t c = 0; c < 4; ++c)
        g[4][c] = {2.0f * g[3][c].u - g[2][c].u, 2.0f * g[3][c].v - g[2][c].v};
    g[4][4] = {(g[4][3].u + g[3][3].u) / 2.0f, (g[4][3].v + g[3][3].v) / 2.0f};
}

} // namespace

float MeasureChromaError(const ChromaLeaf& leaf, const metal::texture2d& input, uint32_t width, uint32_t height,
                         uint32_t originX, uint32_t originY, uint32_t step)
{
    Chroma g[5][5];
    extendedErrorGrid(leaf, g);

    // Distances are summed in single precision, pixel rows outer and columns inner.
    const float inverseStep = 1.0f / float(step);
    // Pixel i of a row lies between grid points i / step and i / step + 1, at fraction (i mod
    // step) / step. With step 4, pixel 6 sits halfway between points 1 and 2. Step 1 makes every
    // fraction 0, which gives the extended row and column weight 0.
    const uint32_t side = 4 * step;
    float sum = 0.0f;
    for (uint32_t j = 0; j < side; ++j) {
        const uint32_t y0 = j / step;
        const float fy = float(j % step) * inverseStep;
        for (uint32_t i = 0; i < side; ++i) {
            const uint32_t x0 = i / step;
            const float fx = float(i % step) * inverseStep;
            const Chroma interpolated =
                mix(mix(g[y0][x0], g[y0][x0 + 1], fx), mix(g[y0 + 1][x0], g[y0 + 1][x0 + 1], fx), fy);
            // In cells at the right or bottom edge, coordinates can pass the picture's width or
            // height; both are handed to readClampedPixel with them.
            const Chroma actual = chromaOf(readClampedPixel(input, width, height, originX + i, originY + j));
            sum += std::sqrt(squaredDistance(actual, interpolated));
        }
    }
    // Dividing by 16 step², the cell's pixel count, gives the mean distance; with step 2 that is
    // 64 pixels.
    return sum / float(16 * step * step);
}

namespace {

// Eight cells side by side, one per lane, computed together (chroma_cells.h): every lane does
// exactly the scalar steps of CS_EncodeChromaBlocksHierarchy in the same order, so its error sum
// is the same float.
constexpr uint32_t kChromaLanes = kChromaCellLanes;
// The eight lanes fill two vectors of four floats, the unit chromaOfPlanes loads, transposes and
// stores.
constexpr uint32_t kLaneVectors = kChromaLanes / 4;  // of four floats
using CellRowPixels = ChromaCellPixels;

// The cells of lanes past the grid repeat the last cell, so that they compute something harmless.
uint32_t laneCellX(uint32_t firstX, uint32_t lanes, uint32_t k) { return firstX + (k < lanes ? k : lanes - 1); }

void chromaOfPixels(const ClampedPicture& picture, uint32_t side, uint32_t firstX, uint32_t lanes, uint32_t originY,
                    CellRowPixels& pixels)
{
    // Pixels are stored [row][column][lane], so one pixel position of all eight cells is
    // contiguous for the lane functions.
    for (uint32_t j = 0; j < side; ++j)
        for (uint32_t k = 0; k < kChromaLanes; ++k) {
            const uint32_t originX = side * laneCellX(firstX, lanes, k);
            for (uint32_t i = 0; i < side; ++i) {
                const Chroma chroma = chromaOf(picture.pixel(originX + i, originY + j));
                pixels.u[j][i][k] = chroma.u;
                pixels.v[j][i][k] = chroma.v;
            }
        }
}

// The same from the U and V planes, four lanes and four columns at a time. A cell's row lies in one
// row of a tile, whatever the level.
void chromaOfPlanes(const PicturePlanes& planes, uint32_t side, uint32_t firstX, uint32_t lanes, uint32_t originY,
                    CellRowPixels& pixels)
{
    // Groups of cells run left to right on one thread: memory has two groups' time to bring the
    // rows of the group after next.
    const uint32_t ahead = 2 * kChromaLanes * side;
    for (uint32_t j = 0; j < side; ++j)
        for (uint32_t h = 0; h < kLaneVectors; ++h) {
            // For each of this vector's four lanes, pointers to row j of its cell in the U and V
            // planes.
            const float* u[4];
            const float* v[4];
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t x = side * laneCellX(firstX, lanes, 4 * h + k);
                u[k] = planes.at(Plane::U, x, originY + j);
                v[k] = planes.at(Plane::V, x, originY + j);
                // The prefetch reaches the cell two groups to the right: ahead is two groups of
                // eight cells of side pixels, 64 pixels at step 1 and 256 at step 4.
                __builtin_prefetch(planes.at(Plane::U, x + ahead, originY + j));
                __builtin_prefetch(planes.at(Plane::V, x + ahead, originY + j));
            }
            // side is 4 step, always a multiple of 4, so columns go four at a time with no
            // remainder.
            for (uint32_t i = 0; i < side; i += 4) {
                Float4 us[4] = {loadLanes(u[0] + i), loadLanes(u[1] + i), loadLanes(u[2] + i), loadLanes(u[3] + i)};
                Float4 vs[4] = {loadLanes(v[0] + i), loadLanes(v[1] + i), loadLanes(v[2] + i), loadLanes(v[3] + i)};
                // Each vector holds one lane's columns i to i + 3. After the transpose, vector t
                // holds column i + t of all four lanes, the [column][lane] order of pixels.
                transposeLanes(us);
                transposeLanes(vs);
                for (uint32_t t = 0; t < 4; ++t) {
                    storeLanes(&pixels.u[j][i + t][4 * h], us[t]);
                    storeLanes(&pixels.v[j][i + t][4 * h], vs[t]);
                }
            }
        }
}

void encodeChromaCellRow(const EncodeCB& cb, uint32_t step, const ClampedPicture& picture,
                         const PicturePlanes& planes, const ChromaLevelGrid& grid, const metal::texture2d& level,
                         uint32_t firstX, uint32_t cellY, CellRowPixels& pixels)
{
    const uint32_t side = 4 * step;
    const uint32_t originY = side * cellY;
    // Near the row's end fewer than eight real cells remain: with 13 cells and firstX = 8, lanes
    // is 5, and lanes 5 to 7 repeat cell 12.
    const uint32_t lanes = grid.cellsX - firstX < kChromaLanes ? grid.cellsX - firstX : kChromaLanes;

    // When the planes buffer is valid, U and V are read from it rather than converted from RGB
    // pixel by pixel.
    if (planes.valid())
        chromaOfPlanes(planes, side, firstX, lanes, originY, pixels);
    else
        chromaOfPixels(picture, side, firstX, lanes, originY, pixels);

    ChromaCellCodes codes;
    laneFunctions().encodeChromaCells(pixels, step, codes);
    // Only the real lanes are written; the repeated ones are dropped.
    for (uint32_t k = 0; k < lanes; ++k) {
        // A leaf is good when its mean error is below ErrorThreshold. The flag goes in the texel's
        // fourth component, beside the endpoint and index words.
        const uint32_t good = codes.error[k] < cb.ErrorThreshold ? 1 : 0;
        level.write(metal::uint4{codes.endpointWord[k], codes.indexWord[k], 0, good}, metal::uint2{firstX + k, cellY});
    }
}

} // namespace

void CS_EncodeChromaBlocksHierarchy(const EncodeCB& cb, uint32_t stepSize, const metal::texture2d& input,
                                    const metal::texture2d& level, metal::uint2 cell)
{
    // Step 0 or above 4, or an empty picture, writes nothing.
    if (stepSize == 0 || stepSize > 4 || cb.TextureSizeX == 0 || cb.TextureSizeY == 0)
        return;
    // Threads past the level's cell grid write nothing.
    if (!chromaLevelGrid(cb.TextureSizeX, cb.TextureSizeY, stepSize).contains(cell.x, cell.y))
        return;
    const uint32_t originX = 4 * stepSize * cell.x;
    const uint32_t originY = 4 * stepSize * cell.y;

    // The leaf samples the top-left pixel of each step x step square, but its error is measured
    // over all 16 step² pixels of the cell.
    Chroma samples[4][4];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            samples[r][c] = chromaOf(readClampedPixel(input, cb.TextureSizeX, cb.TextureSizeY,
                                                      originX + c * stepSize, originY + r * stepSize));
    const ChromaLeaf leaf = EncodeChromaBlock(samples);
    const float error = MeasureChromaError(leaf, input, cb.TextureSizeX, cb.TextureSizeY, originX, originY, stepSize);
    const uint32_t good = error < cb.ErrorThreshold ? 1 : 0;
    level.write(metal::uint4{leaf.endpointWord, leaf.indexWord, 0, good}, cell);
}

namespace entry {

void CS_EncodeChromaBlocksHierarchy(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::encodeChromaBlocksHierarchy;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const uint32_t stepSize = arguments.constant<uint32_t>(kStepSize);
    const metal::texture2d& input = arguments.texture(kInputTexture);
    const metal::texture2d& level = arguments.texture(kChromaLevelTexture);
    // The grouped path needs a group exactly eight threads wide and one deep, and maps each group
    // to eight cells in x over threadsPerThreadgroup.y rows. Any other shape, or an invalid step
    // or size, falls back to one cell per thread.
    if (group.threadsPerThreadgroup.x == kChromaLanes && group.threadsPerThreadgroup.z == 1 && stepSize != 0 &&
        stepSize <= 4 && cb.TextureSizeX != 0 && cb.TextureSizeY != 0) {
        const ChromaLevelGrid grid = chromaLevelGrid(cb.TextureSizeX, cb.TextureSizeY, stepSize);
        const ClampedPicture picture(input, cb.TextureSizeX, cb.TextureSizeY);
        const PicturePlanes planes(arguments.buffer(kPicturePlanesBuffer), cb);
        // Group x covers cells 8x to 8x + 7 of each of its rows.
        const uint32_t firstX = group.positionInGrid.x * kChromaLanes;
        // The group's scratch, like a GPU's threadgroup memory: nothing of it outlives the group or
        // passes between threads. Each row writes all it reads, so it starts uninitialised.
        CellRowPixels pixels;
        for (uint32_t y = 0; y < group.threadsPerThreadgroup.y; ++y) {
            const uint32_t cellY = group.positionInGrid.y * group.threadsPerThreadgroup.y + y;
            // A row past the grid ends the group's work; a group that starts past the row's last
            // cell writes nothing.
            if (cellY >= grid.cellsY || firstX >= grid.cellsX)
                break;
            encodeChromaCellRow(cb, stepSize, picture, planes, grid, level, firstX, cellY, pixels);
        }
        return;
    }
    // One cell per thread, with position taken as the cell's coordinates.
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_EncodeChromaBlocksHierarchy(cb, stepSize, input, level, position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
