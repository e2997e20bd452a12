#include "movie/simplest_rate.h"

#include <stdexcept>

namespace {

using Wide = __int128;

constexpr int64_t kLargestTerm = int64_t(1) << 62;

struct Fraction {
    Wide numerator;
    Wide denominator;
};

bool usable(const Rational& rate)
{
    return rate.numerator >= 0 && rate.numerator < kLargestTerm && rate.denominator > 0 &&
           rate.denominator < kLargestTerm;
}

bool below(const Rational& a, const Rational& b)
{
    return Wide(a.numerator) * b.denominator < Wide(b.numerator) * a.denominator;
}

// The fraction of least denominator (and, with it, least numerator) strictly between a/b and
// c/d, 0 <= a/b < c/d: both ends' continued fractions are followed while they agree. The terms
// shrink as in Euclid's algorithm, so the loop ends; every value stays below 2^126.
Fraction simplestBetween(Wide a, Wide b, Wide c, Wide d)
{
    // The fraction so far is (y p1 + p0) / (y q1 + q0) for the value y still to be found.
    Wide p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    for (;;) {
        const Wide whole = a / b;
        if ((whole + 1) * d < c)  // a whole number lies between: the least one
            return {(whole + 1) * p1 + p0, (whole + 1) * q1 + q0};
        const Wide p = whole * p1 + p0, q = whole * q1 + q0;
        p0 = p1, q0 = q1, p1 = p, q1 = q;
        // Both ends share the whole part; what follows it is 1/y with y between the reciprocals
        // of their remainders (the high one above 0, the low one infinite when it is 0).
        const Wide lowRest = a - whole * b;
        const Wide highRest = c - whole * d;
        if (lowRest == 0) {
            const Wide y = d / highRest + 1;
            return {y * p1 + p0, y * q1 + q0};
        }
        const Wide nextA = d, nextB = highRest, nextC = b, nextD = lowRest;
        a = nextA, b = nextB, c = nextC, d = nextD;
    }
}

} // namespace

Rational simplestRateBetween(Rational low, Rational high, Rational near)
{
    if (!usable(low) || !usable(high) || !usable(near) || !below(low, near) || !below(near, high))
        throw std::invalid_argument("no rate between the bounds");
    const Fraction simplest = simplestBetween(low.numerator, low.denominator, high.numerator, high.denominator);
    const Wide q = simplest.denominator;
    // The numerators over q that stay below `high`, and the one nearest near × q.
    const Wide largest = (Wide(high.numerator) * q - 1) / high.denominator;
    const Wide scaled = Wide(near.numerator) * q;
    Wide nearest = scaled / near.denominator;
    if (2 * (scaled % near.denominator) >= near.denominator)
        ++nearest;
    const Wide numerator = nearest < simplest.numerator ? simplest.numerator : nearest > largest ? largest : nearest;
    return {int64_t(numerator), int64_t(q)};
}
