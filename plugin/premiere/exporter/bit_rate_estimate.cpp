#include "plugin/premiere/exporter/bit_rate_estimate.h"

namespace {
// Bytes per second below this still give a bit count within 64 bits.
constexpr double kLargestBytesPerSecond = 1e18;
}

uint32_t estimateBitRate(int32_t width, int32_t height, prTime ticksPerSecond, prTime ticksPerFrame,
                         double bytesPerPixel)
{
    if (ticksPerSecond <= 0 || ticksPerFrame <= 0)
        return 0;
    // The frame rate in single precision and the product in double precision: the figures this
    // exporter has always reported.
    const float framesPerSecond = float(ticksPerSecond) / float(ticksPerFrame);
    const double bytesPerSecond = double(int64_t(width) * height) * bytesPerPixel * double(framesPerSecond);
    if (!(bytesPerSecond >= 0 && bytesPerSecond < kLargestBytesPerSecond))
        return 0;
    return uint32_t(int64_t(bytesPerSecond) * 8 / 1000);
}
