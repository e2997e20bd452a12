#include "hosts/premiere/frame_pictures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace premiere_host {

namespace {

// B G R A in memory → R G B A.
constexpr int kSourceChannel[4] = {2, 1, 0, 3};

template <typename Channel, typename Widen>
void readRows(const char* pixels, int32_t rowBytes, int width, int height, std::vector<uint16_t>& rgba16,
              Widen widen)
{
    for (int y = 0; y < height; ++y) {
        const char* in = pixels + size_t(height - 1 - y) * size_t(rowBytes);
        uint16_t* out = rgba16.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 4 * sizeof(Channel), out += 4) {
            Channel pixel[4];
            std::memcpy(pixel, in, sizeof pixel);
            for (int c = 0; c < 4; ++c)
                out[c] = widen(pixel[kSourceChannel[c]]);
        }
    }
}

// 0..32768 onto 0..65535, rounded to nearest: (v * 65535 + 16384) / 32768, which is 2v less one
// above the middle. Sixteen-bit arithmetic throughout (2 * 32768 wraps to 0, less one gives 65535),
// so that whole rows convert many channels at a time.
inline uint16_t widen16(uint16_t v)
{
    const uint16_t m = std::min<uint16_t>(v, 32768);
    return uint16_t(2 * m - (m > 16384 ? 1 : 0));
}

// The same as readRows for 16-bit channels, a row at a time: copied, widened, then B and R swapped.
void readRows16(const char* pixels, int32_t rowBytes, int width, int height, std::vector<uint16_t>& rgba16)
{
    const size_t channels = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        uint16_t* out = rgba16.data() + size_t(y) * channels;
        std::memcpy(out, pixels + size_t(height - 1 - y) * size_t(rowBytes), channels * sizeof(uint16_t));
        for (size_t i = 0; i < channels; ++i)
            out[i] = widen16(out[i]);
        for (size_t i = 0; i < channels; i += 4)
            std::swap(out[i], out[i + 2]);
    }
}

} // namespace

uint16_t widenPremiere16(uint16_t value)
{
    return widen16(value);
}

void readRgba16(const FrameBuffers& frames, PPixHand frame, std::vector<uint16_t>& rgba16)
{
    char* pixels = nullptr;
    prRect bounds{};
    int32_t rowBytes = 0;
    prPixelFormat format = 0;
    if (frames.pixels(frame, &pixels) != prSuiteError_None || frames.bounds(frame, &bounds) != prSuiteError_None ||
        frames.rowBytes(frame, &rowBytes) != prSuiteError_None || frames.format(frame, &format) != prSuiteError_None)
        throw std::runtime_error("not a frame buffer of this host");
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    rgba16.resize(size_t(width) * size_t(height) * 4);
    switch (format) {
    case kPrPixelFormat_BGRA_4444_8u:
        readRows<uint8_t>(pixels, rowBytes, width, height, rgba16, [](uint8_t v) { return uint16_t(v * 257u); });
        break;
    case kPrPixelFormat_BGRA_4444_16u:
        readRows16(pixels, rowBytes, width, height, rgba16);
        break;
    default:
        throw std::runtime_error("not a BGRA frame buffer");
    }
}

} // namespace premiere_host
