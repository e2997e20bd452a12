#pragma once

#include "hosts/after_effects/output_specs.h"
#include "platform/premiere_sdk/pr_types.h"

#include <cstdint>
#include <string>

// The sequence's frame rate as the command gives it: numerator / denominator frames a second.
struct SequenceRate {
    int64_t numerator = 0;
    int64_t denominator = 1;
};

// The longest frame: a movie's video sample lasts this long at any rate the command takes, and
// After Effects' slowest 16.16 rate is one frame in this long.
inline constexpr int64_t kLongestFrame = 65536;  // seconds
// With sound a frame lasts at most this long: a slower rate would write hours of sound a frame.
inline constexpr int64_t kLongestFrameWithSound = 60;  // seconds
// After Effects holds a rate in 16.16 fixed point.
inline constexpr int64_t kAfterEffectsFixedOne = 65536;
inline constexpr int64_t kAfterEffectsFastestRate = 32767;

// Throws std::invalid_argument, naming the limit, for a rate whose frames last longer than
// kLongestFrame, one faster than kAfterEffectsFastestRate for "aftereffects", or, with sound, one
// whose frames last longer than kLongestFrameWithSound.
void checkSequenceRate(const SequenceRate& rate, const std::string& host, bool withSound);

// Premiere Pro counts a frame in whole ticks: the number nearest the rate's.
prTime premiereTicksPerFrame(const SequenceRate& rate);

// Sets the output's 16.16 rate to the one nearest the sequence's and its duration, in units of
// 1/numerator seconds, to the shortest that holds exactly `frames` when the module counts them at
// that 16.16 rate (the division by 65536 first): a duration of the exact rate's own frames for a
// rate 16.16 holds exactly. Throws std::invalid_argument when the duration does not fit the host's
// 32 bits.
void setAfterEffectsTiming(const SequenceRate& rate, int64_t frames, ae_host::OutputSpecSettings& settings);
