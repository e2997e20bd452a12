#include "movie/frame_rate_snapping.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Searched in order; the first match wins. 15/1 stands twice in the table the hosts agreed on,
// so the second entry never decides anything.
constexpr std::array<Rational, 14> kStandardRates = {{
    {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {48000, 1001}, {50, 1},
    {60000, 1001}, {60, 1}, {15, 1}, {5, 1}, {10, 1}, {12, 1}, {15, 1},
}};

uint64_t magnitude(int64_t value)
{
    return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
}

// value / divisor for a divisor that divides |value|; divisor may be 2^63.
int64_t divideExactly(int64_t value, uint64_t divisor)
{
    if (divisor > uint64_t(INT64_MAX))
        return value == 0 ? 0 : -1;  // |value| is 2^63 itself
    return value / int64_t(divisor);
}

bool closeTo(const Rational& rate, const Rational& standard)
{
    // 128-bit products: host rates with large terms must not overflow.
    const __int128 a = __int128(rate.numerator) * standard.denominator;
    const __int128 b = __int128(rate.denominator) * standard.numerator;
    if (b == 0)
        return false;  // an infinite or undefined ratio matches nothing
    return std::fabs(double(a) / double(b) - 1.0) <= 0.0001;
}

} // namespace

Rational SimplifyAndSnapToMpegFrameRate(Rational rate)
{
    const uint64_t g = std::gcd(magnitude(rate.numerator), magnitude(rate.denominator));
    if (g == 0)
        return rate;  // 0/0 has no reduced form
    const Rational reduced{divideExactly(rate.numerator, g), divideExactly(rate.denominator, g)};
    for (const Rational& standard : kStandardRates) {
        if (closeTo(reduced, standard))
            return standard;
    }
    return reduced;
}

bool isStandardFrameRate(const Rational& rate)
{
    for (const Rational& standard : kStandardRates) {
        if (rate == standard)
            return true;
    }
    return false;
}
