/*
 * Converts whole frames between the six host pixel formats and the working layout, choosing the
 * source type, channel order, row flip and scale from def.format. Each public function picks a
 * case and calls premiereToWork or afterEffectsToWork, which hand off to copy_flip_scaled or
 * copy_noflip_scaled. Those multiply every channel by the scale and clamp it into the destination
 * type. Strides are counted in bytes throughout.
 */
#include "pixel_conversion.h"

#include <stdexcept>

namespace {

// 65535/32768 and 255/32768, both exact in binary.
constexpr double kHost16ToWork16 = 1.999969482421875;
constexpr double kHost16ToWork8 = 0.007781982421875;

// Marked noreturn so that each switch below can end in it with no return after the default case.
[[noreturn]] void unhandledHostFormat()
{
    throw std::runtime_error("unhandled host format");
}

// Premiere Pro frames are bottom-up B G R A, After Effects frames top-down A R G B.
template <typename Src, typename Dst>
void premiereToWork(const uint8_t* src, size_t srcRowBytes, const FrameDef& def, Dst* dst, size_t dstRowBytes,
                    double scale)
{
    // The byte pointer is reinterpreted as Src while the stride stays in bytes, and Dst is deduced
    // from the destination pointer. Indices 2,1,0,3 put source R, G, B and A into destination
    // channels 0 to 3. The flip turns the bottom-up host rows top-down.
    copy_flip_scaled<2, 1, 0, 3>(reinterpret_cast<const Src*>(src), srcRowBytes, def.width, def.height, dst,
                                 dstRowBytes, scale);
}

template <typename Src, typename Dst>
void afterEffectsToWork(const uint8_t* src, size_t srcRowBytes, const FrameDef& def, Dst* dst, size_t dstRowBytes,
                        double scale)
{
    // Indices 1,2,3,0 step past the leading alpha: destination R is source channel 1 and alpha is
    // source channel 0. Rows keep their order because both layouts are top-down.
    copy_noflip_scaled<1, 2, 3, 0>(reinterpret_cast<const Src*>(src), srcRowBytes, def.width, def.height, dst,
                                   dstRowBytes, scale);
}

} // namespace

void convertHostFrameTo_RGBA_Top_Left_U16(const uint8_t* src, size_t srcRowBytes, const FrameDef& def, uint16_t* dst,
                                          size_t dstRowBytes)
{
    switch (def.format) {
    // 8-bit to 16-bit multiplies by 256, so 255 becomes 65280 and 128 becomes 32768.
    case kHostFormatPremiere8: return premiereToWork<uint8_t>(src, srcRowBytes, def, dst, dstRowBytes, 256.0);
    case kHostFormatPremiere16:
        // Host 16-bit values run 0..32768, and 32768 times 65535/32768 gives 65535.
        return premiereToWork<uint16_t>(src, srcRowBytes, def, dst, dstRowBytes, kHost16ToWork16);
    // Floats 0..1 scale to 0..65535, values above 1 clamp to 65535, and negatives or NaN clamp to
    // 0.
    case kHostFormatPremiereFloat: return premiereToWork<float>(src, srcRowBytes, def, dst, dstRowBytes, 65535.0);
    case kHostFormatAfterEffects8: return afterEffectsToWork<uint8_t>(src, srcRowBytes, def, dst, dstRowBytes, 256.0);
    case kHostFormatAfterEffects16:
        return afterEffectsToWork<uint16_t>(src, srcRowBytes, def, dst, dstRowBytes, kHost16ToWork16);
    case kHostFormatAfterEffectsFloat:
        return afterEffectsToWork<float>(src, srcRowBytes, def, dst, dstRowBytes, 65535.0);
    default: unhandledHostFormat();
    }
}

void convertHostFrameTo_RGBA_Top_Left_U8(const uint8_t* src, size_t srcRowBytes, const FrameDef& def, uint8_t* dst,
                                         size_t dstRowBytes)
{
    switch (def.format) {
    case kHostFormatPremiere8: return premiereToWork<uint8_t>(src, srcRowBytes, def, dst, dstRowBytes, 1.0);
    case kHostFormatPremiere16:
        // 255/32768 maps host 32768 to 255, and maps 16384 to 127.5, which is truncated to 127.
        return premiereToWork<uint16_t>(src, srcRowBytes, def, dst, dstRowBytes, kHost16ToWork8);
    case kHostFormatPremiereFloat: return premiereToWork<float>(src, srcRowBytes, def, dst, dstRowBytes, 255.0);
    case kHostFormatAfterEffects8: return afterEffectsToWork<uint8_t>(src, srcRowBytes, def, dst, dstRowBytes, 1.0);
    case kHostFormatAfterEffects16:
        return afterEffectsToWork<uint16_t>(src, srcRowBytes, def, dst, dstRowBytes, kHost16ToWork8);
    case kHostFormatAfterEffectsFloat:
        return afterEffectsToWork<float>(src, srcRowBytes, def, dst, dstRowBytes, 255.0);
    default: unhandledHostFormat();
    }
}

void convertRGBA_Top_Left_U16_ToHostFrame(const uint16_t* src, uint8_t* dst, size_t dstRowBytes, const FrameDef& def)
{
    // The decoded frame's rows are packed; the stride is computed as an int.
    const int srcRowBytes = def.width * 8;
    switch (def.format) {
    case kHostFormatPremiere8:
        // 1/256 takes working 65535 to 255.996, which is truncated to 255.
        return copy_flip_scaled<2, 1, 0, 3>(src, srcRowBytes, def.width, def.height, dst, dstRowBytes, 0.00390625);
    case kHostFormatPremiere16:
        // 32768/65535 takes working 65535 back to the host's top value of 32768.
        return copy_flip_scaled<2, 1, 0, 3>(src, srcRowBytes, def.width, def.height,
                                            reinterpret_cast<uint16_t*>(dst), dstRowBytes, 32768.0 / 65535.0);
    case kHostFormatPremiereFloat:
        return copy_flip_scaled<2, 1, 0, 3>(src, srcRowBytes, def.width, def.height, reinterpret_cast<float*>(dst),
                                            dstRowBytes, 1.0 / 65535.0);
    default: unhandledHostFormat();
    }
}
