/*
 * Converts packed, top-down 8-bit RGBA into the host layouts. toHostFrame checks the format, reads
 * the channel size from its low byte, and sizes the pixel buffer on huge pages. 8-bit frames are
 * laid out whole-word per row by shuffleWords. 16-bit and float frames go channel by channel
 * through layOut. Premiere frames are written bottom-up in B G R A order, After Effects frames
 * top-down in A R G B order.
 */
#include "bench/host_frame.h"

#include "platform/memory/huge_pages.h"
#include "codec/jobs/pixel_words.h"
#include "codec_registration/frame_def.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Channel order in memory: Premiere B G R A, After Effects A R G B (indices into R G B A).
using PremiereOrder = std::integer_sequence<int, 2, 1, 0, 3>;
using AfterEffectsOrder = std::integer_sequence<int, 3, 0, 1, 2>;

// The fold expression writes out[c] = convert(in[order[c]]) for c = 0..3. With PremiereOrder, for
// example, it writes in[2], in[1], in[0], in[3].
template <typename Channel, int... order, typename Convert>
void layOut(const uint8_t* rgba, int width, int height, bool bottomUp, std::integer_sequence<int, order...>,
            HostFrame& frame, Convert convert)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + size_t(y) * size_t(width) * 4;
        // Bottom-up flips the row order. For example, with height 1080, source row 0 lands in row
        // 1079.
        const int row = bottomUp ? height - 1 - y : y;
        auto* out = reinterpret_cast<Channel*>(frame.pixels.data() + size_t(row) * frame.rowBytes);
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            int c = 0;
            ((out[c++] = convert(in[order])), ...);
        }
    }
}

// 8-bit channels: each pixel is one word whose bytes move.
template <typename Move>
void layOutWords(const uint8_t* rgba, int width, int height, bool bottomUp, HostFrame& frame, const Move& move)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + size_t(y) * size_t(width) * 4;
        uint8_t* out = frame.pixels.data() + size_t(bottomUp ? height - 1 - y : y) * frame.rowBytes;
        // Each 4-byte pixel word is rearranged by the given move function, one row at a time.
        tessaro::shuffleWords(in, out, width, move);
    }
}

} // namespace

void toHostFrame(const uint8_t* rgba, int width, int height, uint32_t format, HostFrame& frame)
{
    if (!isHostFrameFormat(format))
        throw std::invalid_argument("not a host frame format");
    const bool premiere = isPremiereFormat(format);
    // The low byte gives the bytes per channel: 1 takes the word path, 2 is 16-bit, and any other
    // value is written as float.
    const size_t channelBytes = format & 0xFF;

    frame.format = format;
    frame.width = width;
    frame.height = height;
    // Rows are packed. For example, 1920 pixels with 2-byte channels give 1920 * 4 * 2 = 15360
    // bytes.
    frame.rowBytes = size_t(width) * 4 * channelBytes;
    memory::resizeOnHugePages(frame.pixels, frame.rowBytes * size_t(height));
    // The channel argument is only a tag that selects the Channel type; its value is unused.
    const auto layOutAs = [&](auto channel, auto convert) {
        using Channel = decltype(channel);
        if (premiere)
            layOut<Channel>(rgba, width, height, true, PremiereOrder{}, frame, convert);
        else
            layOut<Channel>(rgba, width, height, false, AfterEffectsOrder{}, frame, convert);
    };

    switch (channelBytes) {
    case 1:
        if (premiere)
            layOutWords(rgba, width, height, true, frame, tessaro::swapRedBlue);
        else
            layOutWords(rgba, width, height, false, frame, tessaro::alphaFirst);
        break;
    // Maps 0..255 to 0..32768 with rounding. For example, 255 gives 32768 and 128 gives 4194431 /
    // 255 = 16448.
    case 2: layOutAs(uint16_t{}, [](uint8_t v) { return uint16_t((unsigned(v) * 32768u + 127u) / 255u); }); break;
    // Maps 0..255 to 0..1, so 255 gives 1.0.
    default: layOutAs(float{}, [](uint8_t v) { return float(v) / 255.0f; }); break;
    }
}
