#pragma once

#include "frame_def.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// Conversions between the hosts' pixel layouts and the codec's working layout:
// top-down rows, R G B A, unsigned 16-bit (0..65535) or 8-bit channels.

namespace pixel_detail {

// Values outside the host's nominal range (floats above 1 or below 0, NaN, 16-bit values above
// 32768) are clamped to the destination's range instead of wrapping.
template <typename Dst>
inline Dst scaleChannel(double value)
{
    if constexpr (std::is_floating_point_v<Dst>) {
        return static_cast<Dst>(value);
    } else {
        constexpr double kMax = double(std::numeric_limits<Dst>::max());
        if (!(value > 0.0))  // also NaN
            return 0;
        if (value >= kMax)
            return std::numeric_limits<Dst>::max();
        return static_cast<Dst>(static_cast<int32_t>(value));  // truncation toward zero
    }
}

template <typename T, typename Stride>
inline T* rowAt(T* base, size_t row, Stride rowBytes)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + row * size_t(rowBytes));
}

template <int i0, int i1, int i2, int i3, bool flip, typename Src, typename SrcStride, typename W, typename H,
          typename Dst, typename Scale, typename DstStride>
inline void copyScaled(const Src* src, SrcStride srcRowBytes, W width, H height, Dst* dst, DstStride dstRowBytes,
                       Scale scale)
{
    for (H y = 0; y < height; ++y) {
        const Src* in = rowAt(src, size_t(y), srcRowBytes);
        Dst* out = rowAt(dst, size_t(flip ? height - 1 - y : y), dstRowBytes);
        for (W x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = scaleChannel<Dst>(double(in[i0]) * scale);
            out[1] = scaleChannel<Dst>(double(in[i1]) * scale);
            out[2] = scaleChannel<Dst>(double(in[i2]) * scale);
            out[3] = scaleChannel<Dst>(double(in[i3]) * scale);
        }
    }
}

} // namespace pixel_detail

// Destination channel c takes source channel i_c of the same pixel; source row y goes to
// destination row height-1-y.
template <int i0, int i1, int i2, int i3, typename Src, typename SrcStride, typename W, typename H, typename Dst,
          typename Scale, typename DstStride>
void copy_flip_scaled(const Src* src, SrcStride srcRowBytes, W width, H height, Dst* dst, DstStride dstRowBytes,
                      Scale scale)
{
    pixel_detail::copyScaled<i0, i1, i2, i3, true>(src, srcRowBytes, width, height, dst, dstRowBytes, scale);
}

// As copy_flip_scaled, keeping the row order.
template <int i0, int i1, int i2, int i3, typename Src, typename SrcStride, typename W, typename H, typename Dst,
          typename Scale, typename DstStride>
void copy_noflip_scaled(const Src* src, SrcStride srcRowBytes, W width, H height, Dst* dst, DstStride dstRowBytes,
                        Scale scale)
{
    pixel_detail::copyScaled<i0, i1, i2, i3, false>(src, srcRowBytes, width, height, dst, dstRowBytes, scale);
}

// Any of the six host formats into the working layout. Throws "unhandled host format".
void convertHostFrameTo_RGBA_Top_Left_U16(const uint8_t* src, size_t srcRowBytes, const FrameDef& def, uint16_t* dst,
                                          size_t dstRowBytes);
void convertHostFrameTo_RGBA_Top_Left_U8(const uint8_t* src, size_t srcRowBytes, const FrameDef& def, uint8_t* dst,
                                         size_t dstRowBytes);

// A working-layout frame with rows exactly width*8 bytes apart into a Premiere Pro frame
// (0x10201, 0x10202, 0x10204 only). Throws "unhandled host format".
void convertRGBA_Top_Left_U16_ToHostFrame(const uint16_t* src, uint8_t* dst, size_t dstRowBytes, const FrameDef& def);
