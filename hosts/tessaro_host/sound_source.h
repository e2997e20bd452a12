#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where the simulated host's rendered sound comes from: interleaved signed 16-bit PCM.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Fills `samples` with up to `frames` sample frames from sample frame `first` on; returns the
    // number of sample frames given (0 at the end), or nullopt when the source no longer holds
    // sound it held as the export began (a file cut short since).
    virtual std::optional<int64_t> render(int64_t first, int64_t frames, std::vector<int16_t>& samples) = 0;
    virtual int channels() const = 0;
};

// The channels of the sequence's sound, and so of --audio, unless --audio-channels names others.
constexpr int kDefaultChannels = 2;

// The sample frames the raw 16-bit PCM file at `path` (of `channels` channels) holds, measured
// once, when the command is checked: the sound the export takes from it. Throws CommandRefused,
// naming the file and the counts, when it ends inside a sample frame: the channels are likely not
// the file's, and the sound would be heard wrong. 0 for an empty path, or a file that cannot be
// measured (its reader says it cannot read it).
int64_t requireWholeSampleFrames(const std::string& path, int channels);

// A 440 Hz tone, a little louder in the first channel.
std::unique_ptr<SoundSource> makeTone(int channels, int sampleRate);

// Raw interleaved signed 16-bit little-endian PCM from a regular file, read as it is rendered.
// The sound is `sampleFrames` long, as the file was when the command checked it
// (requireWholeSampleFrames): silence after it, and nullopt for any of it that the file cannot
// give, should it have been cut short since, or be gone, before it was opened or after.
std::unique_ptr<SoundSource> makeRawPcm(const std::string& path, int channels, int64_t sampleFrames);

// Why the sound from sample frame `first` of the export's raw PCM file `path` (of `channels`
// channels) could not be had, for the user: the file as it is now, cut short during the export or
// gone.
std::string missingSoundReason(const std::string& path, int channels, int64_t first);
