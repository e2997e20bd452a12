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

// The rate the plug-in's movie states for the sequence's on `host`: as the plug-ins choose it from
// the host's own (whole ticks a frame, 16.16): the standard rate within 0.01 % of the host's; else
// the host's, reduced, where its terms are small enough for a movie (a time scale of at most
// 1000000 units a second on Premiere Pro, 100000 on After Effects); else the simplest rate within
// half a step of the host's, which is the sequence's own (reduced).
SequenceRate statedMovieRate(const SequenceRate& rate, const std::string& host);

// Sets the output's 16.16 rate to the one nearest the sequence's and its duration to that of
// `frames` frames at the rate the movie states (statedMovieRate), exactly: the composition's sound
// ends with the movie's last frame. The host counts that duration as `frames` at its 16.16 rate;
// throws CommandRefused when it would not (a sequence so long that the 16.16 rate drifts half a
// frame from the movie's) or the duration does not fit the host's 32 bits.
void setAfterEffectsTiming(const SequenceRate& rate, int64_t frames, ae_host::OutputSpecSettings& settings);
