#pragma once

#include "hosts/after_effects/render_queue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ae_test {

// A picture that changes from frame to frame (gradients and a moving bar), 8-bit R G B A, top row
// first.
std::vector<uint8_t> testPicture(int width, int height, int64_t frame);

// Paints testPicture into the render's worlds.
bool paintTestPicture(int64_t frame, PF_EffectWorld& world, PF_PixelFormat format);

// A tone in the output's sound format; every byte handed over is appended to `sent`, which must
// outlive the render.
std::function<bool(int64_t, int64_t, std::vector<uint8_t>&)> recordedTone(const ae_host::OutputSpecSettings& settings,
                                                                         std::string& sent);

// Both, for an output with `settings`.
ae_host::RenderSources testSources(const ae_host::OutputSpecSettings& settings, std::string& sent);

} // namespace ae_test
