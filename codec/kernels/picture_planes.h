#pragma once

// Y, U and V of every pixel (RGBToYUV), computed once per frame into three float planes that the
// luma and chroma kernels read instead of converting the picture's pixels themselves.
//
// The planes cover the chroma block grid, 16 ceil(W/16) x 16 ceil(H/16) positions, stored by chroma
// block: each 16 x 16 tile holds its Y, then its U, then its V values, rows top first, and the
// tiles follow one another row by row. A kernel working on a few blocks thus reads a few
// kilobytes in a row. A position beyond the picture holds the values of the pixel that the kernels
// read there: the last column and row stand in for everything past them.

#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

#include <cstddef>
#include <cstdint>

namespace tessaro::kernels {

constexpr uint32_t kPlaneTileSide = kChromaBlockSide;
constexpr uint32_t kPlaneTileValues = kPlaneTileSide * kPlaneTileSide;

// Bytes of the three planes of a W x H picture.
constexpr uint64_t picturePlanesBytes(uint32_t width, uint32_t height)
{
    return 3 * sizeof(float) * uint64_t(kPlaneTileValues) * ceilDiv(width, kPlaneTileSide) *
           ceilDiv(height, kPlaneTileSide);
}

enum class Plane : uint32_t { Y = 0, U = 1, V = 2 };

class PicturePlanes {
public:
    // Invalid unless the buffer holds the planes of the record's picture.
    PicturePlanes(const metal::device_buffer& buffer, const EncodeCB& cb);

    bool valid() const { return base_ != nullptr; }
    // Positions per row and rows: whole tiles.
    uint32_t width() const { return kPlaneTileSide * tilesX_; }
    uint32_t height() const { return kPlaneTileSide * tilesY_; }
    // The value at (x, y), followed in memory by those of the same row up to the tile's right edge
    // (the next x that is a multiple of 16).
    float* at(Plane plane, uint32_t x, uint32_t y) const
    {
        const size_t tile = size_t(y / kPlaneTileSide) * tilesX_ + x / kPlaneTileSide;
        return base_ + (3 * tile + uint32_t(plane)) * kPlaneTileValues + (y % kPlaneTileSide) * kPlaneTileSide +
               x % kPlaneTileSide;
    }

private:
    float* base_ = nullptr;
    uint32_t tilesX_ = 0;
    uint32_t tilesY_ = 0;
};

// One invocation per plane row (position x) below PicturePlanes::height(): fills that row of all three
// planes from the input texture (RGBA8Unorm or RGBA16Unorm, at least W x H).
void CS_ComputePicturePlanes(const EncodeCB& cb, const metal::texture2d& input, const PicturePlanes& planes,
                             metal::uint2 position);

namespace entry {
void CS_ComputePicturePlanes(const metal::KernelArguments& arguments, const metal::Threadgroup& group);
}

} // namespace tessaro::kernels
