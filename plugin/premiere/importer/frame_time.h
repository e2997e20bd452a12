#pragma once

#include <cstdint>

// The frame shown at `time` (in host ticks) in a movie of rateNumerator/rateDenominator frames per
// second: (time * rateNumerator) / (ticksPerSecond * rateDenominator), truncated toward zero. The
// products are exact whatever their size. Throws "no tick rate" when ticksPerSecond *
// rateDenominator is 0, and "frame time out of range" for a frame number beyond 64 bits.
int64_t convertTimeToFrame(int64_t time, int64_t ticksPerSecond, int32_t rateNumerator, int32_t rateDenominator);
