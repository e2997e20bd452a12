/*
 * of() checks once that a sample is a whole number of time-base units and keeps that count, so
 * isOnSample is a single remainder. The conversions rescale between the stream's time base and
 * 1/sampleRate with av_rescale_q.
 */
#include "movie/audio_time_base.h"

extern "C" {
#include <libavutil/mathematics.h>
}

std::optional<AudioTimeBase> AudioTimeBase::of(AVRational timeBase, int sampleRate)
{
    if (timeBase.num <= 0 || timeBase.den <= 0 || sampleRate <= 0)
        return std::nullopt;
    // A sample lasts 1/sampleRate seconds and a unit num/den seconds: den / (num * sampleRate)
    // units per sample.
    const int64_t divisor = int64_t(timeBase.num) * sampleRate;
    // For example, a time base of 1/96000 at 48000 Hz has divisor 48000, which divides 96000 and
    // gives 2 units a sample. A time base of 1/44100 at 48000 Hz is refused.
    if (timeBase.den % divisor != 0)
        return std::nullopt;
    return AudioTimeBase(timeBase, AVRational{1, sampleRate}, timeBase.den / divisor);
}

AudioTimeBase::AudioTimeBase(AVRational timeBase, AVRational sample, int64_t unitsPerSample)
    : timeBase_(timeBase), sample_(sample), unitsPerSample_(unitsPerSample)
{
}

bool AudioTimeBase::isOnSample(int64_t timestamp) const
{
    return timestamp % unitsPerSample_ == 0;
}

int64_t AudioTimeBase::toSampleFrames(int64_t timestamp) const
{
    return av_rescale_q(timestamp, timeBase_, sample_);
}

int64_t AudioTimeBase::toTimestamp(int64_t sampleFrames) const
{
    return av_rescale_q(sampleFrames, sample_, timeBase_);
}
