#include "movie_length.h"

#include "command_line.h"

#include <algorithm>
#include <climits>

namespace {

// The mov muxer counts a video track in at least this many units a second.
constexpr int64_t kSmallestTrackTimeScale = 10000;
// A track's duration stays below INT32_MAX in the movie header's 32-bit fields.
constexpr int64_t kLongestTrack = INT32_MAX - 1;

std::string rateText(const SequenceRate& rate)
{
    return std::to_string(rate.numerator) + (rate.denominator == 1 ? "" : "/" + std::to_string(rate.denominator));
}

std::string framesText(int64_t frames)
{
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

int64_t longestVideo(const SequenceRate& movieRate)
{
    int64_t scale = movieRate.numerator;
    int64_t perFrame = movieRate.denominator;
    for (; scale < kSmallestTrackTimeScale; scale *= 2)
        perFrame *= 2;
    return kLongestTrack / perFrame;
}

// Frames whose sound, frames × denominator × soundRate / numerator samples, fits with a sample to
// spare for the host's rounding of its length.
int64_t longestSound(const SequenceRate& movieRate, int soundRate)
{
    const __int128 frames =
        __int128(kLongestTrack - 1) * movieRate.numerator / (__int128(movieRate.denominator) * soundRate);
    return int64_t(std::min<__int128>(frames, INT64_MAX));
}

} // namespace

int64_t longestMovie(const SequenceRate& movieRate, int soundRate)
{
    const int64_t video = longestVideo(movieRate);
    return soundRate > 0 ? std::min(video, longestSound(movieRate, soundRate)) : video;
}

void checkMovieLength(const SequenceRate& rate, const std::string& host, int64_t frames, int soundRate)
{
    const SequenceRate movieRate = statedMovieRate(rate, host);
    const int64_t longest = longestMovie(movieRate, soundRate);
    if (frames <= longest)
        return;
    std::string text = "--frames " + std::to_string(frames) + " at --rate " + rateText(rate) +
                       ": a movie at " + rateText(movieRate) + " fps holds at most " + framesText(longest) +
                       ", its lengths counted in 32 bits";
    if (soundRate > 0) {
        const int64_t silent = longestMovie(movieRate, 0);
        text += longest < silent ? " (its sound's in samples at " + std::to_string(soundRate) + " Hz; " +
                                       framesText(silent) + " with --no-audio)"
                                 : "";
    }
    throw CommandRefused(text);
}
