#include "sound_source.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

class Tone : public SoundSource {
public:
    Tone(int channels, int sampleRate) : channels_(channels), sampleRate_(sampleRate) {}

    int64_t render(int64_t first, int64_t frames, std::vector<int16_t>& samples) override
    {
        samples.resize(size_t(frames) * size_t(channels_));
        for (int64_t i = 0; i < frames; ++i) {
            const double phase = 2.0 * M_PI * 440.0 * double(first + i) / sampleRate_;
            for (int c = 0; c < channels_; ++c)
                samples[size_t(i) * size_t(channels_) + size_t(c)] =
                    int16_t(std::lround(std::sin(phase) * (c == 0 ? 12000.0 : 6000.0)));
        }
        return frames;
    }

    int channels() const override { return channels_; }

private:
    int channels_;
    int sampleRate_;
};

class RawPcm : public SoundSource {
public:
    RawPcm(const std::string& path, int channels) : channels_(channels)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot read " + path);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t frameBytes = size_t(channels) * 2;
        pcm_.resize(bytes.size() / frameBytes * size_t(channels));
        for (size_t i = 0; i < pcm_.size(); ++i)
            pcm_[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    }

    int64_t render(int64_t first, int64_t frames, std::vector<int16_t>& samples) override
    {
        const int64_t available = int64_t(pcm_.size() / size_t(channels_));
        const int64_t count = std::clamp<int64_t>(available - first, 0, frames);
        if (count == 0) {
            samples.clear();
            return 0;
        }
        samples.assign(pcm_.begin() + first * channels_, pcm_.begin() + (first + count) * channels_);
        return count;
    }

    int channels() const override { return channels_; }

private:
    int channels_;
    std::vector<int16_t> pcm_;
};

} // namespace

std::unique_ptr<SoundSource> makeTone(int channels, int sampleRate)
{
    return std::make_unique<Tone>(channels, sampleRate);
}

std::unique_ptr<SoundSource> makeRawPcm(const std::string& path, int channels)
{
    return std::make_unique<RawPcm>(path, channels);
}
