#include "hosts/premiere/frame_pictures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace premiere_host {

namespace {

// The largest band of rows converted at once (at least one row): small enough to stay in the
// caches on its way to the caller, large enough that a band is worth a call.
constexpr size_t kBandBytes = size_t(1) << 20;

// B G R A in memory → R G B A.
constexpr int kSourceChannel[4] = {2, 1, 0, 3};

// Rows of a frame as they lie in the host's memory: bottom row first.
struct FrameRows {
    const char* pixels;
    int32_t rowBytes;
    int width;
    int height;

    // Picture row y, counted from the top.
    const char* row(int y) const { return pixels + size_t(height - 1 - y) * size_t(rowBytes); }
};

template <typename Channel, typename Widen>
void readRows(const FrameRows& frame, int first, int count, uint16_t* rgba16, Widen widen)
{
    for (int y = first; y < first + count; ++y) {
        const char* in = frame.row(y);
        uint16_t* out = rgba16 + size_t(y - first) * size_t(frame.width) * 4;
        for (int x = 0; x < frame.width; ++x, in += 4 * sizeof(Channel), out += 4) {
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
void readRows16(const FrameRows& frame, int first, int count, uint16_t* rgba16)
{
    const size_t channels = size_t(frame.width) * 4;
    for (int y = first; y < first + count; ++y) {
        uint16_t* out = rgba16 + size_t(y - first) * channels;
        std::memcpy(out, frame.row(y), channels * sizeof(uint16_t));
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

void readRgba16Rows(const FrameBuffers& frames, PPixHand frame, const Rgba16Rows& take)
{
    char* pixels = nullptr;
    prRect bounds{};
    int32_t rowBytes = 0;
    prPixelFormat format = 0;
    if (frames.pixels(frame, &pixels) != prSuiteError_None || frames.bounds(frame, &bounds) != prSuiteError_None ||
        frames.rowBytes(frame, &rowBytes) != prSuiteError_None || frames.format(frame, &format) != prSuiteError_None)
        throw std::runtime_error("not a frame buffer of this host");
    if (format != kPrPixelFormat_BGRA_4444_8u && format != kPrPixelFormat_BGRA_4444_16u)
        throw std::runtime_error("not a BGRA frame buffer");
    const FrameRows rows{pixels, rowBytes, bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (rows.width <= 0 || rows.height <= 0)
        return;
    const size_t rowValues = size_t(rows.width) * 4;
    const int bandRows = int(std::clamp<size_t>(kBandBytes / (rowValues * sizeof(uint16_t)), 1, size_t(rows.height)));
    std::vector<uint16_t> band(size_t(bandRows) * rowValues);
    for (int first = 0; first < rows.height; first += bandRows) {
        const int count = std::min(bandRows, rows.height - first);
        if (format == kPrPixelFormat_BGRA_4444_8u)
            readRows<uint8_t>(rows, first, count, band.data(), [](uint8_t v) { return uint16_t(v * 257u); });
        else
            readRows16(rows, first, count, band.data());
        take(band.data(), size_t(count) * rowValues);
    }
}

void readRgba16(const FrameBuffers& frames, PPixHand frame, std::vector<uint16_t>& rgba16)
{
    rgba16.clear();
    readRgba16Rows(frames, frame, [&rgba16](const uint16_t* rows, size_t values) {
        rgba16.insert(rgba16.end(), rows, rows + values);
    });
}

} // namespace premiere_host
