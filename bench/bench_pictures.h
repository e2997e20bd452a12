#pragma once

// Pictures for the benchmarks: deterministic, and with what a rendered video frame holds: broad
// gradients, fine grain, hard-edged shapes and an alpha channel that is mostly opaque, with a
// transparent band and a soft ramp between.

#include <cstdint>
#include <vector>

namespace tessaro_bench {

// 8-bit RGBA, width x height pixels, top row first. Successive frames move the picture along, as
// a video's frames do.
std::vector<uint8_t> makeBenchPicture(uint32_t width, uint32_t height, uint32_t frame = 0);

} // namespace tessaro_bench
