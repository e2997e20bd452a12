#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <optional>

// A sound track's timestamps taken as sample-frame numbers. Our writer counts in samples, but a
// movie from another tool may count in a finer unit (a 96000 time scale for 48 kHz sound): such a
// track reads the same as long as one sample is a whole number of its units and every timestamp
// falls on a sample.
class AudioTimeBase {
public:
    // Empty when one sample of `sampleRate` is not a whole number of `timeBase` units (a coarser
    // unit, one that splits samples unevenly, or values that are not positive).
    static std::optional<AudioTimeBase> of(AVRational timeBase, int sampleRate);

    // Whether a timestamp, or a span of them, falls on a sample.
    bool isOnSample(int64_t timestamp) const;
    // For a timestamp on a sample.
    int64_t toSampleFrames(int64_t timestamp) const;
    int64_t toTimestamp(int64_t sampleFrames) const;

private:
    AudioTimeBase(AVRational timeBase, AVRational sample, int64_t unitsPerSample);

    AVRational timeBase_;
    AVRational sample_;  // one sample frame, in seconds
    int64_t unitsPerSample_;
};
