#pragma once

#include "sequence_rate.h"

#include <cstdint>
#include <string>

// A movie counts its length in 32 bits: each track's duration in its own time scale (QuickTime
// plays no movie whose track duration needs more) and the importer's host the frames times the
// rate's denominator. The video track counts a frame in the rate's denominator, doubled with its
// time scale until that is 10000 units a second or more; the sound track counts its samples.

// The most frames a movie at `movieRate` holds, with sound at `soundRate` samples a second (0: none).
int64_t longestMovie(const SequenceRate& movieRate, int soundRate);

// Throws CommandRefused, naming the longest movie at that rate, when the movie the plug-in of
// `host` makes of `frames` frames at the sequence's rate (statedMovieRate) holds fewer.
void checkMovieLength(const SequenceRate& rate, const std::string& host, int64_t frames, int soundRate);
