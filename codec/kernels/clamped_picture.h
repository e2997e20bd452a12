#pragma once

// The picture as the encode kernels read it: pixel (x, y) with the last column and row standing in
// for positions beyond the picture's W x H. An 8-bit picture at least W x H texels large is read
// straight from its rows through the unorm table; anything else goes through the texture's read,
// which gives the same values.

#include "platform/metal/shading.h"

#include <cstdint>

namespace tessaro::kernels {

class ClampedPicture {
public:
    ClampedPicture(const metal::texture2d& picture, uint32_t width, uint32_t height)
        : picture_(picture), lastX_(width - 1), lastY_(height - 1),
          direct_(picture.pixelFormat() == metal::PixelFormat::RGBA8Unorm && picture.valid() &&
                  width <= picture.get_width() && height <= picture.get_height() && width > 0 && height > 0),
          texels_(direct_ ? picture.row(0) : nullptr), rowBytes_(picture.rowBytes())
    {
    }

    metal::float4 pixel(uint32_t x, uint32_t y) const
    {
        const uint32_t clampedX = x < lastX_ ? x : lastX_;
        const uint32_t clampedY = y < lastY_ ? y : lastY_;
        if (!direct_)
            return picture_.read(metal::uint2{clampedX, clampedY});
        const uint8_t* texel = texels_ + clampedY * rowBytes_ + 4 * size_t(clampedX);
        using metal::texture2d;
        return {texture2d::unorm8(texel[0]), texture2d::unorm8(texel[1]), texture2d::unorm8(texel[2]),
                texture2d::unorm8(texel[3])};
    }

    // Alpha alone.
    float alpha(uint32_t x, uint32_t y) const
    {
        if (!direct_)
            return pixel(x, y).w;
        const uint32_t clampedX = x < lastX_ ? x : lastX_;
        const uint32_t clampedY = y < lastY_ ? y : lastY_;
        return metal::texture2d::unorm8(texels_[clampedY * rowBytes_ + 4 * size_t(clampedX) + 3]);
    }

private:
    const metal::texture2d& picture_;
    uint32_t lastX_;
    uint32_t lastY_;
    bool direct_;
    const uint8_t* texels_;
    size_t rowBytes_;
};

} // namespace tessaro::kernels
