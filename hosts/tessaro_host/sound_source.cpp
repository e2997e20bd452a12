#include "sound_source.h"

#include "command_line.h"
#include "file_kinds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

class Tone : public SoundSource {
public:
    Tone(int channels, int sampleRate) : channels_(channels), sampleRate_(sampleRate) {}

    std::optional<int64_t> render(int64_t first, int64_t frames, std::vector<int16_t>& samples) override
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

// Read a block at a time as the renderer asks, so that a long file costs no more memory than a
// short one.
class RawPcm : public SoundSource {
public:
    RawPcm(const std::string& path, int channels, int64_t sampleFrames)
        : file_(path, std::ios::binary), channels_(channels), frameBytes_(size_t(channels) * 2),
          available_(sampleFrames)
    {
        // The file may have been cut between the command's check and now: the sound it held then
        // is the sound asked for, and is not to be taken for a short file followed by silence.
        std::error_code error;
        const uintmax_t bytes = std::filesystem::file_size(path, error);
        whole_ = file_.is_open() && !error && bytes / frameBytes_ >= uintmax_t(available_);
    }

    std::optional<int64_t> render(int64_t first, int64_t frames, std::vector<int16_t>& samples) override
    {
        if (!whole_)
            return std::nullopt;
        const int64_t wanted = std::clamp<int64_t>(available_ - first, 0, frames);
        bytes_.resize(size_t(wanted) * frameBytes_);
        file_.clear();
        file_.seekg(std::streamoff(first) * std::streamoff(frameBytes_));
        file_.read(reinterpret_cast<char*>(bytes_.data()), std::streamsize(bytes_.size()));
        const auto count = int64_t(size_t(std::max<std::streamsize>(file_.gcount(), 0)) / frameBytes_);
        // A file cut short since it was measured would leave silence where the user's sound was,
        // with nothing to tell them.
        if (count < wanted)
            return std::nullopt;
        samples.resize(size_t(count) * size_t(channels_));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(uint16_t(bytes_[2 * i]) | uint16_t(bytes_[2 * i + 1]) << 8);
        return count;
    }

    int channels() const override { return channels_; }

private:
    std::ifstream file_;
    int channels_;
    size_t frameBytes_;
    int64_t available_;
    bool whole_ = false;  // the file held all of the sound when it was opened
    std::vector<uint8_t> bytes_;
};

} // namespace

int64_t requireWholeSampleFrames(const std::string& path, int channels)
{
    std::error_code error;
    const uintmax_t bytes = path.empty() ? 0 : std::filesystem::file_size(path, error);
    const auto frameBytes = uintmax_t(channels) * 2;
    if (error)
        return 0;
    if (bytes % frameBytes == 0)
        return int64_t(bytes / frameBytes);
    throw CommandRefused(path + " holds " + std::to_string(bytes / frameBytes) + " sample frames of " +
                         std::to_string(channels) + "-channel 16-bit sound and " + std::to_string(bytes % frameBytes) +
                         " bytes more: not a whole number of sample frames (is --audio-channels right?)");
}

std::unique_ptr<SoundSource> makeTone(int channels, int sampleRate)
{
    return std::make_unique<Tone>(channels, sampleRate);
}

std::unique_ptr<SoundSource> makeRawPcm(const std::string& path, int channels, int64_t sampleFrames)
{
    return std::make_unique<RawPcm>(path, channels, sampleFrames);
}

std::string missingSoundReason(const std::string& path, int channels, int64_t first)
{
    return "sound from sample frame " + std::to_string(first) + " of " + path +
           " could not be read: " + whatTheInputHoldsNow(path, uint64_t(channels) * 2, "sample frames");
}
