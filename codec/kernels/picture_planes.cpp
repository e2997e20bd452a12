#include "codec/kernels/picture_planes.h"

#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/lane_vectors.h"

#include <algorithm>
#include <cstring>

namespace tessaro::kernels {

PicturePlanes::PicturePlanes(const metal::device_buffer& buffer, const EncodeCB& cb)
{
    if (cb.TextureSizeX == 0 || cb.TextureSizeY == 0 || !buffer.contents ||
        buffer.length < picturePlanesBytes(cb.TextureSizeX, cb.TextureSizeY) ||
        reinterpret_cast<uintptr_t>(buffer.contents) % alignof(float) != 0)
        return;
    base_ = buffer.as<float>();
    tilesX_ = ceilDiv(cb.TextureSizeX, kPlaneTileSide);
    tilesY_ = ceilDiv(cb.TextureSizeY, kPlaneTileSide);
}

namespace {

// RGBToYUV of four pixels at once, each lane exactly as the scalar steps.
void storeYUV(Float4 r, Float4 g, Float4 b, float* y, float* u, float* v)
{
    const Float4 luma = (kLumaRed * r + kLumaGreen * g) + kLumaBlue * b;
    storeLanes(y, luma);
    storeLanes(u, kChromaBlueScale * (b - luma) + 0.5f);
    storeLanes(v, kChromaRedScale * (r - luma) + 0.5f);
}

// Four 8-bit pixels; a unorm channel is the byte divided by 255, as the texture's read gives it.
void convert8(const uint8_t* texels, float* y, float* u, float* v)
{
    Int4 words;
    std::memcpy(&words, texels, sizeof words);
    storeYUV(__builtin_convertvector(words & 0xFF, Float4) / 255.0f,
             __builtin_convertvector((words >> 8) & 0xFF, Float4) / 255.0f,
             __builtin_convertvector((words >> 16) & 0xFF, Float4) / 255.0f, y, u, v);
}

// Four 16-bit pixels: channels divided by 65535.
void convert16Bit(const uint8_t* texels, float* y, float* u, float* v)
{
    uint16_t channels[16];
    std::memcpy(channels, texels, sizeof channels);
    const Int4 r{channels[0], channels[4], channels[8], channels[12]};
    const Int4 g{channels[1], channels[5], channels[9], channels[13]};
    const Int4 b{channels[2], channels[6], channels[10], channels[14]};
    storeYUV(__builtin_convertvector(r, Float4) / 65535.0f, __builtin_convertvector(g, Float4) / 65535.0f,
             __builtin_convertvector(b, Float4) / 65535.0f, y, u, v);
}

} // namespace

PictureConverter::PictureConverter(const metal::texture2d& input, uint32_t width, uint32_t height)
    : picture_(input, width, height), width_(width), lastRow_(height - 1), input_(input)
{
    // Whole texture rows when the texture holds the picture.
    if (width > 0 && height > 0 && width <= input.get_width() && height <= input.get_height()) {
        if (input.pixelFormat() == metal::PixelFormat::RGBA8Unorm)
            texelBytes_ = 4;
        else if (input.pixelFormat() == metal::PixelFormat::RGBA16Unorm)
            texelBytes_ = 8;
    }
}

void PictureConverter::convert16(uint32_t x0, uint32_t y, float* luma, float* u, float* v) const
{
    const uint32_t row = std::min(y, lastRow_);
    const uint32_t inside = x0 < width_ ? std::min(16u, width_ - x0) : 0;
    uint32_t x = 0;
    if (texelBytes_ != 0) {
        const uint8_t* texels = input_.row(row) + texelBytes_ * x0;
        // The luma pass converts bands of four rows, top to bottom: memory has two bands' time to
        // bring the rows of the band after next.
        if (row + 8 <= lastRow_) {
            const uint8_t* below = texels + 8 * input_.rowBytes();
            __builtin_prefetch(below);
            __builtin_prefetch(below + 8 * texelBytes_);
        }
        for (; x + 4 <= inside; x += 4) {
            if (texelBytes_ == 4)
                convert8(texels + 4 * x, luma + x, u + x, v + x);
            else
                convert16Bit(texels + 8 * x, luma + x, u + x, v + x);
        }
    }
    for (; x < 16; ++x) {
        const YUV yuv = RGBToYUV(picture_.pixel(x0 + x, row));
        luma[x] = yuv.y;
        u[x] = yuv.u;
        v[x] = yuv.v;
    }
}

} // namespace tessaro::kernels
