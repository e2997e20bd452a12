#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <cstdint>

// Kilobits per second a video of this size and frame duration is expected to take, at
// bytesPerPixel coded bytes per pixel. Values no rate can come from (a duration or tick rate that
// is not positive, a negative size, a rate beyond any 64-bit count) estimate 0.
uint32_t estimateBitRate(int32_t width, int32_t height, prTime ticksPerSecond, prTime ticksPerFrame,
                         double bytesPerPixel);
