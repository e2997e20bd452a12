/*
 * Converts between the command's 8-bit RGBA pixels and host frame buffers: toHostFrame lays rows
 * out in Premiere order, B G R A with the bottom row first, or After Effects order, A R G B top
 * row first; fromHostFrame reads a Premiere frame back into top-down 16-bit RGBA. The low byte of
 * the format gives the bytes per channel, which picks word shuffles for 8 bits, a 0 to 32768 scale
 * for 16 bits and 0 to 1 floats otherwise.
 */
#include "host_frame.h"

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

// Input row y goes to host row height - 1 - y when bottomUp; with PremiereOrder each pixel is
// written as convert(in[2]), convert(in[1]), convert(in[0]), convert(in[3]).
template <typename Channel, int... order, typename Convert>
void layOut(const uint8_t* rgba, int width, int height, bool bottomUp, std::integer_sequence<int, order...>,
            HostFrame& frame, Convert convert)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + size_t(y) * size_t(width) * 4;
        const int row = bottomUp ? height - 1 - y : y;
        auto* out = reinterpret_cast<Channel*>(frame.pixels.data() + size_t(row) * frame.rowBytes);
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            // The comma fold runs left to right, so c counts 0 to 3 in step with the order
            // indices.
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
        // Each row is a whole run of 4-byte pixel words, so shuffleWords moves their bytes with
        // move in one call; rows are addressed by rowBytes.
        tessaro::shuffleWords(in, out, width, move);
    }
}

template <typename Channel, int... order, typename Convert>
void readBack(const HostFrame& frame, std::vector<uint16_t>& rgba16, std::integer_sequence<int, order...>,
              Convert convert)
{
    for (int y = 0; y < frame.height; ++y) {
        const int row = frame.height - 1 - y;  // Premiere frames are bottom-up
        const auto* in = reinterpret_cast<const Channel*>(frame.pixels.data() + size_t(row) * frame.rowBytes);
        uint16_t* out = rgba16.data() + size_t(y) * size_t(frame.width) * 4;
        for (int x = 0; x < frame.width; ++x, in += 4, out += 4) {
            int c = 0;
            ((out[c++] = convert(in[order])), ...);
        }
    }
}

} // namespace

void toHostFrame(const uint8_t* rgba, int width, int height, uint32_t format, HostFrame& frame)
{
    if (!isHostFrameFormat(format))
        throw std::invalid_argument("not a host frame format");
    const bool premiere = isPremiereFormat(format);
    // Format bytes 1 and 2 pick the 8- and 16-bit paths; any other value is laid out as float.
    const size_t channelBytes = format & 0xFF;

    frame.format = format;
    frame.width = width;
    frame.height = height;
    // Rows are packed without padding: width 1920 at 2 bytes per channel gives 1920 * 4 * 2 =
    // 15360 bytes.
    frame.rowBytes = size_t(width) * 4 * channelBytes;
    memory::resizeOnHugePages(frame.pixels, frame.rowBytes * size_t(height));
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
    // Rounds to the nearest step of 0 to 32768: 255 gives 32768 and 128 gives (4194304 + 127) /
    // 255 = 16448.
    case 2: layOutAs(uint16_t{}, [](uint8_t v) { return uint16_t((unsigned(v) * 32768u + 127u) / 255u); }); break;
    default: layOutAs(float{}, [](uint8_t v) { return float(v) / 255.0f; }); break;
    }
}

namespace {

// 8-bit B G R A rows, bottom-up, to 16-bit R G B A (each channel times 257), four pixels at a time.
void readBack8(const HostFrame& frame, std::vector<uint16_t>& rgba16)
{
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    using Channels16 = uint16_t __attribute__((vector_size(32)));
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* in = frame.pixels.data() + size_t(frame.height - 1 - y) * frame.rowBytes;
        uint16_t* out = rgba16.data() + size_t(y) * size_t(frame.width) * 4;
        int x = 0;
        // Four pixels, 16 bytes, per step; the loop below handles the last one to three.
        for (; x + 4 <= frame.width; x += 4) {
            tessaro::Words4 words;
            std::memcpy(&words, in + 4 * size_t(x), sizeof words);
            words = tessaro::swapRedBlue(words);
            Bytes16 bytes;
            std::memcpy(&bytes, &words, sizeof bytes);
            // Each byte is widened to 16 bits and multiplied by 257, so 255 becomes 65535 and 128
            // becomes 32896.
            const Channels16 channels = __builtin_convertvector(bytes, Channels16) * uint16_t(257);
            std::memcpy(out + 4 * size_t(x), &channels, sizeof channels);
        }
        for (; x < frame.width; ++x)
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = uint16_t(in[4 * x + (c == 3 ? 3 : 2 - c)] * 257u);
    }
}

} // namespace

void fromHostFrame(const HostFrame& frame, std::vector<uint16_t>& rgba16)
{
    if (!isPremiereFormat(frame.format))
        throw std::invalid_argument("the importer returns Premiere Pro frames only");
    rgba16.resize(size_t(frame.width) * size_t(frame.height) * 4);
    switch (frame.format & 0xFF) {
    case 1: readBack8(frame, rgba16); break;
    case 2:
        readBack<uint16_t>(frame, rgba16, PremiereOrder{}, [](uint16_t v) {
            // Values above 32768 are clamped first, so 32768 gives 65535 and 16384 gives (16384 *
            // 65535 + 16384) / 32768 = 32768; the product stays within unsigned.
            return uint16_t((std::min<unsigned>(v, 32768u) * 65535u + 16384u) / 32768u);
        });
        break;
    case 4:
        readBack<float>(frame, rgba16, PremiereOrder{}, [](float v) {
            // NaN becomes 0 and the rest is clamped to 0 to 1 before rounding, so 0.5 gives
            // lround(32767.5) = 32768.
            const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
            return uint16_t(std::lround(clamped * 65535.0f));
        });
        break;
    default: throw std::invalid_argument("not a host frame format");
    }
}
