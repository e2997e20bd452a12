#include "hosts/premiere/frame_layout.h"

#include <array>
#include <cstring>

namespace premiere_host {

namespace {

// 8-bit channel values on the host's 16-bit scale, where 32768 is full.
const std::array<uint16_t, 256>& sixteenBitScale()
{
    static const std::array<uint16_t, 256> scale = [] {
        std::array<uint16_t, 256> values{};
        for (unsigned v = 0; v < 256; ++v)
            values[v] = uint16_t((v * 32768u + 127u) / 255u);
        return values;
    }();
    return scale;
}

template <typename Channel, typename Convert>
void layOutRows(const uint8_t* rgba, int width, int height, char* pixels, int32_t rowBytes, Convert convert)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + size_t(y) * size_t(width) * 4;
        char* row = pixels + size_t(height - 1 - y) * size_t(rowBytes);
        for (int x = 0; x < width; ++x, in += 4) {
            const Channel bgra[4] = {convert(in[2]), convert(in[1]), convert(in[0]), convert(in[3])};
            std::memcpy(row + size_t(x) * sizeof bgra, bgra, sizeof bgra);
        }
    }
}

} // namespace

bool layOutPicture(const uint8_t* rgba, int width, int height, prPixelFormat format, char* pixels, int32_t rowBytes)
{
    switch (format) {
    case kPrPixelFormat_BGRA_4444_8u:
        layOutRows<uint8_t>(rgba, width, height, pixels, rowBytes, [](uint8_t v) { return v; });
        return true;
    case kPrPixelFormat_BGRA_4444_16u: {
        const auto& scale = sixteenBitScale();
        layOutRows<uint16_t>(rgba, width, height, pixels, rowBytes, [&](uint8_t v) { return scale[v]; });
        return true;
    }
    default:
        return false;
    }
}

} // namespace premiere_host
