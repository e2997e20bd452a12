/*
 * Maps a rendered world's pixel format to a host format, and checks whether the world's buffer is
 * large enough to be read as one frame.
 */
#include "plugin/after_effects/frame_delivery.h"

#include <cstdint>
#include <stdexcept>

HostFrameFormat hostFormatOfWorld(PF_PixelFormat format)
{
    switch (format) {
    case PF_PixelFormat_ARGB32:
        return kHostFormatAfterEffects8;
    case PF_PixelFormat_ARGB64:
        return kHostFormatAfterEffects16;
    case PF_PixelFormat_ARGB128:
        return kHostFormatAfterEffectsFloat;
    default:
        throw std::runtime_error("unsupported depth");
    }
}

bool worldHoldsFrame(const PF_EffectWorld& world, HostFrameFormat worldFormat, const FrameDef& frame)
{
    if (!world.data)
        return false;
    if (world.width < frame.width || world.height < frame.height)
        return false;
    const FrameDef worldPixels(world.width, world.height, worldFormat);
    // The product is computed in 64 bits: a width of 1920 at 8 bytes per pixel needs rowbytes of
    // at least 15360.
    return int64_t(world.rowbytes) >= int64_t(world.width) * int64_t(worldPixels.bytesPerPixel());
}
