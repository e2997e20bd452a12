#pragma once

#include "codec_registration/rational.h"

// A host that holds its frame rate in its own units (ticks per frame, 16.16 frames per second)
// knows it only to within a step of those units. When the exact terms of the host's rate are too
// large for a movie, the movie states the simplest rate the host cannot tell from it instead.
//
// The simplest rate strictly between `low` and `high`: the smallest denominator and, of the
// numerators that take it, the one nearest `near`. Needs 0 <= low < near < high with every term
// non-negative and below 2^62 (denominators above 0); throws std::invalid_argument otherwise.
Rational simplestRateBetween(Rational low, Rational high, Rational near);
