/*
 * Turns a host tick time into a frame index through 128-bit intermediates.
 */
#include "plugin/premiere/importer/frame_time.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

int64_t convertTimeToFrame(int64_t time, int64_t ticksPerSecond, int32_t rateNumerator, int32_t rateDenominator)
{
    // Each product of a 64-bit and a 32-bit factor fits 96 bits.
    const __int128 ticksPerFrameUnit = __int128(ticksPerSecond) * rateDenominator;
    if (ticksPerFrameUnit == 0)
        throw std::runtime_error("no tick rate");
    // Division truncates toward zero. For example, time 3000 at 1000 ticks a second and 30/1 fps
    // gives 3000*30/(1000*1) = 90, while time -1 gives 0 rather than -1.
    const __int128 frame = (__int128(time) * rateNumerator) / ticksPerFrameUnit;
    if (frame < std::numeric_limits<int64_t>::min() || frame > std::numeric_limits<int64_t>::max())
        throw std::runtime_error("frame time out of range");
    return int64_t(frame);
}
