#pragma once

#include "codec_registration/rational.h"

// The rate written into a movie: `rate` reduced to lowest terms (signs stay where they are) and,
// when within 0.01 % of a standard rate, that standard rate exactly. 0/0 is returned unchanged.
Rational SimplifyAndSnapToMpegFrameRate(Rational rate);

// Whether `rate` is one of the standard rates, term for term.
bool isStandardFrameRate(const Rational& rate);
