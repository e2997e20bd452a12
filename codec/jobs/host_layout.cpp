#include "codec/jobs/host_layout.h"

#include "codec/jobs/pixel_words.h"
#include "codec_registration/pixel_conversion.h"
#include "platform/dispatch/parallel_rows.h"

#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

// Rows per task: enough work to outweigh handing it to another thread.
constexpr size_t kRowsPerTask = 16;


// Runs row(y) for every row y, spread over the pool.
template <typename Row>
void forEachRow(int height, const Row& row)
{
    dispatch::forEachRowRun(size_t(height), kRowsPerTask, [&](size_t first, size_t end) {
        for (size_t y = first; y != end; ++y)
            row(int(y));
    });
}

constexpr int kPremiereOrder[4] = {2, 1, 0, 3};     // B G R A
constexpr int kAfterEffectsOrder[4] = {1, 2, 3, 0};  // A R G B

// 16-bit R G B A pixels to 8-bit B G R A ones (the high byte of each channel), four at a time.
void highBytesSwapped(const uint16_t* in, uint8_t* out, int width)
{
    using Channels16 = uint16_t __attribute__((vector_size(32)));
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        Channels16 channels;
        std::memcpy(&channels, in + 4 * size_t(x), sizeof channels);
        const Bytes16 bytes = __builtin_convertvector(channels >> 8, Bytes16);
        Words4 words;
        std::memcpy(&words, &bytes, sizeof words);
        words = swapRedBlue(words);
        std::memcpy(out + 4 * size_t(x), &words, sizeof words);
    }
    for (; x < width; ++x)
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = uint8_t(in[4 * x + kPremiereOrder[c]] >> 8);
}

// Channel c of each pixel from channel order[c] of the source pixel, through convert.
template <typename Src, typename Dst, typename Convert>
void reorderRow(const Src* in, Dst* out, int width, const int (&order)[4], const Convert& convert)
{
    for (int x = 0; x < width; ++x, in += 4, out += 4)
        for (int c = 0; c < 4; ++c)
            out[c] = Dst(convert(uint32_t(in[order[c]])));
}


// Host 16-bit channels run from 0 to 32768; anything above is full scale.
uint32_t host16ToWork16(uint32_t v) { return std::min<uint32_t>((v * 65535u) >> 15, 65535u); }

using Channels8 = uint16_t __attribute__((vector_size(16)));

// host16ToWork16 of eight channels at once: for c = min(v, 32768), (c x 65535) >> 15 is 2c - 1,
// or 0 for c = 0, which stays within 16 bits.
Channels8 host16ToWork16(Channels8 v)
{
    const Channels8 above = Channels8(v > 32768);  // a true comparison is all ones, that is -1
    const Channels8 c = (above & 32768) | (~above & v);
    return c + c + Channels8(c != 0);
}

// A row of 16-bit host pixels in host channel order (B G R A or A R G B) to working R G B A, two
// pixels at a time.
void host16RowToWork16(const uint16_t* in, uint16_t* out, int width, bool premiere)
{
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        Channels8 channels;
        std::memcpy(&channels, in + 4 * size_t(x), sizeof channels);
        channels = premiere ? __builtin_shufflevector(channels, channels, 2, 1, 0, 3, 6, 5, 4, 7)
                            : __builtin_shufflevector(channels, channels, 1, 2, 3, 0, 5, 6, 7, 4);
        channels = host16ToWork16(channels);
        std::memcpy(out + 4 * size_t(x), &channels, sizeof channels);
    }
    if (x < width)
        reorderRow(in + 4 * size_t(x), out + 4 * size_t(x), width - x, premiere ? kPremiereOrder : kAfterEffectsOrder,
                   [](uint32_t v) { return host16ToWork16(v); });
}
uint32_t host16ToWork8(uint32_t v) { return std::min<uint32_t>((v * 255u) >> 15, 255u); }
// floor(v x 32768 / 65535) without a division.
uint32_t work16ToHost16(uint32_t v)
{
    const uint32_t x = v << 15;
    return (x + (x >> 16) + 1) >> 16;
}

} // namespace

bool copyHostFrameToWorking(const uint8_t* src, size_t srcRowBytes, const FrameDef& source, uint8_t* dst,
                            size_t dstRowBytes, bool sixteenBit)
{
    const bool premiere = isPremiereFormat(source.format);
    if (!premiere && !isAfterEffectsFormat(source.format))
        return false;
    const unsigned channelBytes = source.channelFormat();
    if (channelBytes != 1 && channelBytes != 2)
        return false;
    const int width = source.width;
    const int height = source.height;
    const int(&order)[4] = premiere ? kPremiereOrder : kAfterEffectsOrder;
    // Premiere Pro frames are bottom-up.
    const auto sourceRow = [&](int y) { return src + size_t(premiere ? height - 1 - y : y) * srcRowBytes; };
    forEachRow(height, [&](int y) {
        const uint8_t* in = sourceRow(y);
        uint8_t* out = dst + size_t(y) * dstRowBytes;
        auto* out16 = reinterpret_cast<uint16_t*>(out);
        const auto* in16 = reinterpret_cast<const uint16_t*>(in);
        if (channelBytes == 1 && !sixteenBit) {
            if (premiere)
                shuffleWords(in, out, width, swapRedBlue);
            else
                shuffleWords(in, out, width, alphaLast);
        } else if (channelBytes == 1) {
            reorderRow(in, out16, width, order, [](uint32_t v) { return v << 8; });
        } else if (sixteenBit) {
            host16RowToWork16(in16, out16, width, premiere);
        } else {
            reorderRow(in16, out, width, order, host16ToWork8);
        }
    });
    return true;
}

bool copyWorkingToHostFrame(const uint16_t* src, uint8_t* dst, size_t dstRowBytes, const FrameDef& def)
{
    if (def.format != kHostFormatPremiere8 && def.format != kHostFormatPremiere16)
        return false;
    const int width = def.width;
    const int height = def.height;
    forEachRow(height, [&](int y) {
        const uint16_t* in = src + size_t(y) * size_t(width) * 4;
        uint8_t* out = dst + size_t(height - 1 - y) * dstRowBytes;
        if (def.format == kHostFormatPremiere8)
            highBytesSwapped(in, out, width);
        else
            reorderRow(in, reinterpret_cast<uint16_t*>(out), width, kPremiereOrder, work16ToHost16);
    });
    return true;
}

void hostFrameToWorking(const uint8_t* src, size_t srcRowBytes, const FrameDef& source, uint8_t* dst,
                        size_t dstRowBytes, bool sixteenBit)
{
    if (copyHostFrameToWorking(src, srcRowBytes, source, dst, dstRowBytes, sixteenBit))
        return;
    if (sixteenBit)
        convertHostFrameTo_RGBA_Top_Left_U16(src, srcRowBytes, source, reinterpret_cast<uint16_t*>(dst), dstRowBytes);
    else
        convertHostFrameTo_RGBA_Top_Left_U8(src, srcRowBytes, source, dst, dstRowBytes);
}

void workingToHostFrame(const uint16_t* src, uint8_t* dst, size_t dstRowBytes, const FrameDef& def)
{
    if (!copyWorkingToHostFrame(src, dst, dstRowBytes, def))
        convertRGBA_Top_Left_U16_ToHostFrame(src, dst, dstRowBytes, def);
}

} // namespace tessaro
