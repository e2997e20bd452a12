#include "codec/kernels/picture_planes.h"

#include "codec/kernels/clamped_picture.h"
#include "codec/kernels/kernel_arithmetic.h"
#include "codec/kernels/kernel_bindings.h"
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
void convert16(const uint8_t* texels, float* y, float* u, float* v)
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

void CS_ComputePicturePlanes(const EncodeCB& cb, const metal::texture2d& input, const PicturePlanes& planes,
                             metal::uint2 position)
{
    const uint32_t row = position.x;
    if (!planes.valid() || position.y != 0 || row >= planes.height())
        return;
    const uint32_t width = cb.TextureSizeX;
    const uint32_t sourceRow = std::min(row, cb.TextureSizeY - 1);
    const ClampedPicture picture(input, width, cb.TextureSizeY);
    // Whole texture rows when the texture holds the picture.
    const bool holdsPicture = width <= input.get_width() && cb.TextureSizeY <= input.get_height();
    const uint8_t* texels = nullptr;
    size_t texelBytes = 0;
    if (holdsPicture && input.pixelFormat() == metal::PixelFormat::RGBA8Unorm) {
        texels = input.row(sourceRow);
        texelBytes = 4;
    } else if (holdsPicture && input.pixelFormat() == metal::PixelFormat::RGBA16Unorm) {
        texels = input.row(sourceRow);
        texelBytes = 8;
    }

    // Every tile of the row starts inside the picture.
    for (uint32_t x0 = 0; x0 < planes.width(); x0 += kPlaneTileSide) {
        float* y = planes.at(Plane::Y, x0, row);
        float* u = planes.at(Plane::U, x0, row);
        float* v = planes.at(Plane::V, x0, row);
        const uint32_t inside = std::min(kPlaneTileSide, width - x0);
        uint32_t x = 0;
        for (; texels && x + 4 <= inside; x += 4) {
            const uint8_t* at = texels + texelBytes * (x0 + x);
            if (texelBytes == 4)
                convert8(at, y + x, u + x, v + x);
            else
                convert16(at, y + x, u + x, v + x);
        }
        for (; x < inside; ++x) {
            const YUV yuv = RGBToYUV(picture.pixel(x0 + x, sourceRow));
            y[x] = yuv.y;
            u[x] = yuv.u;
            v[x] = yuv.v;
        }
        for (; x < kPlaneTileSide; ++x) {
            y[x] = y[inside - 1];
            u[x] = u[inside - 1];
            v[x] = v[inside - 1];
        }
    }
}

namespace entry {

void CS_ComputePicturePlanes(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    using namespace bindings::computePicturePlanes;
    const EncodeCB& cb = arguments.constant<EncodeCB>(kEncodeCB);
    const metal::texture2d& input = arguments.texture(kInputTexture);
    const PicturePlanes planes(arguments.buffer(kPicturePlanesBuffer), cb);
    metal::forEachThread(group, [&](metal::uint2 position) {
        kernels::CS_ComputePicturePlanes(cb, input, planes, position);
    });
}

} // namespace entry

} // namespace tessaro::kernels
