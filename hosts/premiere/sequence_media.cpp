/*
 * Supplies the default media behind the SequencePictures and SequenceSound interfaces. Both
 * compute each value from the frame or sample index alone, keep no state, and always report
 * success.
 */
#include "hosts/premiere/sequence_media.h"

#include <algorithm>
#include <cmath>

namespace premiere_host {

namespace {

class TestCard : public SequencePictures {
public:
    bool renderRows(int64_t frame, int width, int height, int firstRow, int rows, uint8_t* rgba) override
    {
        // A bar that moves one column per frame, over gradients that every frame shifts.
        const int bar = int(frame % std::max(width, 1));
        // The shift wraps at 256: frame 52 gives 260, which becomes 4.
        const auto shift = uint8_t(frame * 5);
        for (int y = firstRow; y < firstRow + rows; ++y) {
            for (int x = 0; x < width; ++x, rgba += 4) {
                // The bar starts at column frame mod width and is width/16 wide, at least 1: at
                // width 64, frame 70 covers columns 6 to 9.
                const bool inBar = x >= bar && x < bar + std::max(width / 16, 1);
                rgba[0] = inBar ? 250 : uint8_t(x * 255 / std::max(width - 1, 1));
                rgba[1] = inBar ? 20 : uint8_t(y * 255 / std::max(height - 1, 1));
                rgba[2] = uint8_t(uint8_t((x + y) / 2) + shift);
                rgba[3] = uint8_t(128 + x * 127 / std::max(width - 1, 1));
            }
        }
        return true;
    }
};

class Tones : public SequenceSound {
public:
    bool render(int64_t first, uint32_t count, float sampleRate, float* const* channels, int channelCount) override
    {
        for (int c = 0; c < channelCount; ++c) {
            // Channel c sounds at 220 × (c + 1) Hz, so stereo gets 220 and 440. The phase comes
            // from the absolute sample index, so consecutive blocks join without a seam.
            const double pitch = 220.0 * (c + 1);
            for (uint32_t i = 0; i < count; ++i)
                channels[c][i] = float(0.25 * std::sin(2.0 * M_PI * pitch * double(first + i) / sampleRate));
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SequencePictures> makeTestCard()
{
    return std::make_unique<TestCard>();
}

std::unique_ptr<SequenceSound> makeTones()
{
    return std::make_unique<Tones>();
}

} // namespace premiere_host
