#include "hosts/premiere/frame_layout.h"

#include <cstring>

namespace premiere_host {

namespace {

// Two pixels at a time, in vectors that every x86-64 processor has.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Words8 = uint16_t __attribute__((vector_size(16)));

// R G B A to B G R A.
constexpr Words8 kToBgra = {2, 1, 0, 3, 6, 5, 4, 7};

// An 8-bit channel value on the host's 16-bit scale, where 32768 is full: (v * 32768 + 127) / 255,
// which is 128v + (128v + 127) / 255; below 65535, n / 255 is (n + 1 + n / 256) / 256. The same
// steps serve one value and eight, so that rows are laid out many channels at a time.
template <typename Value>
Value onSixteenBitScale(Value v)
{
    const Value t = v << 7;
    const Value n = t + 127;
    return t + ((n + 1 + (n >> 8)) >> 8);
}

Words8 twoPixelsAsBgra(const uint8_t* rgba)
{
    Bytes8 pixels;
    std::memcpy(&pixels, rgba, sizeof pixels);
    return __builtin_shuffle(__builtin_convertvector(pixels, Words8), kToBgra);
}

void layOutRow8(const uint8_t* rgba, int width, char* row)
{
    for (int x = 0; x < width; ++x) {
        const uint8_t* in = rgba + 4 * x;
        const uint8_t bgra[4] = {in[2], in[1], in[0], in[3]};
        std::memcpy(row + 4 * x, bgra, sizeof bgra);
    }
}

void layOutRow16(const uint8_t* rgba, int width, char* row)
{
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        const Words8 bgra = onSixteenBitScale(twoPixelsAsBgra(rgba + 4 * x));
        std::memcpy(row + 8 * x, &bgra, sizeof bgra);
    }
    for (; x < width; ++x) {
        const uint8_t* in = rgba + 4 * x;
        const uint16_t bgra[4] = {onSixteenBitScale<uint16_t>(in[2]), onSixteenBitScale<uint16_t>(in[1]),
                                  onSixteenBitScale<uint16_t>(in[0]), onSixteenBitScale<uint16_t>(in[3])};
        std::memcpy(row + 8 * x, bgra, sizeof bgra);
    }
}

template <typename LayOutRow>
void layOutEach(const uint8_t* rgba, int width, int height, int firstRow, int rows, char* pixels, int32_t rowBytes,
                LayOutRow layOutRow)
{
    for (int y = firstRow; y < firstRow + rows; ++y)
        layOutRow(rgba + size_t(y - firstRow) * size_t(width) * 4, width,
                  pixels + size_t(height - 1 - y) * size_t(rowBytes));
}

} // namespace

bool layOutRows(const uint8_t* rgba, int width, int height, int firstRow, int rows, prPixelFormat format,
                char* pixels, int32_t rowBytes)
{
    switch (format) {
    case kPrPixelFormat_BGRA_4444_8u:
        layOutEach(rgba, width, height, firstRow, rows, pixels, rowBytes, layOutRow8);
        return true;
    case kPrPixelFormat_BGRA_4444_16u:
        layOutEach(rgba, width, height, firstRow, rows, pixels, rowBytes, layOutRow16);
        return true;
    default:
        return false;
    }
}

bool layOutPicture(const uint8_t* rgba, int width, int height, prPixelFormat format, char* pixels, int32_t rowBytes)
{
    return layOutRows(rgba, width, height, 0, height, format, pixels, rowBytes);
}

} // namespace premiere_host
