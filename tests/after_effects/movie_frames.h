#pragma once

// The pictures of a written movie as the codec decodes them, and the same pictures encoded by the
// codec directly: the plug-in must not change a pixel on the way.

#include "codec_registration/frame_def.h"
#include "platform/after_effects_sdk/pf_records.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ae_test {

// A decoded picture: B G R A with 16-bit channels over 0..32768, bottom row first.
using DecodedPicture = std::vector<uint16_t>;

// Every video sample of the movie, decoded.
std::vector<DecodedPicture> decodedFrames(const std::filesystem::path& movie);

// The world encoded by an encoder made as the module makes it for a render of `frameFormat` with
// `alpha` and `quality`, then decoded as decodedFrames decodes. A `worldFormat` other than 0 is
// the world's own format where it differs from the render's.
DecodedPicture encodedDirectly(const PF_EffectWorld& world, HostFrameFormat frameFormat, CodecAlpha alpha, int quality,
                               HostFrameFormat worldFormat = 0);

// R, G, B, A of pixel (x, y), y counted from the top, over 0..32768.
std::array<int, 4> decodedPixel(const DecodedPicture& picture, int width, int height, int x, int y);

// Peak signal to noise ratio of the colour channels against an 8-bit R G B A picture, in dB.
double psnrAgainst(const std::vector<uint8_t>& rgba, const DecodedPicture& decoded, int width, int height);

} // namespace ae_test
