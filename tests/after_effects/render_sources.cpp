/*
 * Builds the picture and the sound that the test renders feed the host. testPicture fills an 8-bit
 * RGBA buffer whose red, green, blue and alpha each depend on position or frame number, so each
 * frame differs. paintTestPicture hands that buffer to ae_host::paintWorld in whatever pixel
 * format the world has. recordedTone makes interleaved 16-bit samples, converts them to the
 * output's sample size and encoding, and appends the bytes it hands over to `sent`. testSources
 * pairs the two as one RenderSources.
 */
#include "tests/after_effects/render_sources.h"

#include "hosts/after_effects/sound_samples.h"
#include "hosts/after_effects/world_pixels.h"

#include <cmath>

namespace ae_test {

std::vector<uint8_t> testPicture(int width, int height, int64_t frame)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    // The 4-pixel bar moves 5 pixels a frame and wraps: at width 64, frame 20 puts it at 100 % 64
    // = 36, covering x 36 to 39.
    const int bar = int(frame * 5 % width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const bool onBar = x >= bar && x < bar + 4;
            // max(1, width - 1) keeps a 1-pixel-wide picture from dividing by zero; otherwise x =
            // width - 1 gives the full 255.
            pixel[0] = onBar ? 250 : uint8_t(x * 255 / std::max(1, width - 1));
            pixel[1] = uint8_t(y * 255 / std::max(1, height - 1));
            // Blue shifts by 16 each frame; the % 256 keeps the 64-bit sum in a byte.
            pixel[2] = uint8_t((x + y + frame * 16) % 256);
            // Alpha falls across each row from 255 at x = 0 to 127 at the last column.
            pixel[3] = uint8_t(255 - x * 128 / std::max(1, width - 1));
        }
    }
    return rgba;
}

bool paintTestPicture(int64_t frame, PF_EffectWorld& world, PF_PixelFormat format)
{
    ae_host::paintWorld(testPicture(world.width, world.height, frame).data(), world, format);
    return true;
}

std::function<bool(int64_t, int64_t, std::vector<uint8_t>&)> recordedTone(const ae_host::OutputSpecSettings& settings,
                                                                         std::string& sent)
{
    // `settings` is copied into the lambda, but `sent` is captured by reference.
    return [settings, &sent](int64_t first, int64_t count, std::vector<uint8_t>& bytes) {
        const int channels = settings.soundChannels;
        std::vector<int16_t> samples(size_t(count) * size_t(channels));
        // The phase uses first + i, so consecutive chunks continue one tone; channel c runs (c +
        // 1) times faster and is offset by c * 100.
        for (int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                samples[size_t(i) * size_t(channels) + size_t(c)] = int16_t(
                    std::lround(std::sin(double(first + i) * 0.05 * (c + 1)) * 9000.0) + c * 100);
        ae_host::toSoundFormat(samples.data(), samples.size(), settings.soundSampleSize, settings.soundEncoding, bytes);
        sent.append(bytes.begin(), bytes.end());
        // The sound source never reports failure.
        return true;
    };
}

ae_host::RenderSources testSources(const ae_host::OutputSpecSettings& settings, std::string& sent)
{
    return {paintTestPicture, recordedTone(settings, sent)};
}

} // namespace ae_test
