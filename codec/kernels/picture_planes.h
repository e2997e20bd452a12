#pragma once

// U and V of every pixel (RGBToYUV), which the luma pass computes anyway while it converts the
// picture to luma, kept in two float planes that the three chroma hierarchy passes read instead of
// converting the picture's pixels again.
//
// The planes cover the chroma block grid, 16 ceil(W/16) x 16 ceil(H/16) positions, stored by chroma
// block: each 16 x 16 tile holds its U, then its V values, rows top first, and the tiles follow one
// another row by row, so a kernel working on a few blocks reads a few kilobytes in a row. A
// position beyond the picture holds the values of the pixel that the kernels read there: the last
// column and row stand in for everything past them.

#include "codec/kernels/clamped_picture.h"
#include "codec/kernels/encode_cb.h"
#include "platform/metal/shading.h"

#include <cstddef>
#include <cstdint>

namespace tessaro::kernels {

constexpr uint32_t kPlaneTileSide = kChromaBlockSide;
constexpr uint32_t kPlaneTileValues = kPlaneTileSide * kPlaneTileSide;

// Bytes of the planes of a W x H picture.
constexpr uint64_t picturePlanesBytes(uint32_t width, uint32_t height)
{
    return 2 * sizeof(float) * uint64_t(kPlaneTileValues) * ceilDiv(width, kPlaneTileSide) *
           ceilDiv(height, kPlaneTileSide);
}

enum class Plane : uint32_t { U = 0, V = 1 };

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
        return base_ + (2 * tile + uint32_t(plane)) * kPlaneTileValues + (y % kPlaneTileSide) * kPlaneTileSide +
               x % kPlaneTileSide;
    }

private:
    float* base_ = nullptr;
    uint32_t tilesX_ = 0;
    uint32_t tilesY_ = 0;
};

// Y, U and V of the picture's pixels, sixteen positions of a row at a time, read as ClampedPicture
// reads them; whole rows of an 8-bit or 16-bit texture four pixels at a time.
class PictureConverter {
public:
    PictureConverter(const metal::texture2d& input, uint32_t width, uint32_t height);

    // Positions x0 to x0 + 15 of row y (either may lie beyond the picture).
    void convert16(uint32_t x0, uint32_t y, float* luma, float* u, float* v) const;

private:
    ClampedPicture picture_;
    uint32_t width_;
    uint32_t lastRow_;
    const metal::texture2d& input_;
    size_t texelBytes_ = 0;  // 4 or 8 when rows are read directly, else 0
};

} // namespace tessaro::kernels
