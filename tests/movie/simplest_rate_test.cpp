/*
 * Tests simplestRateBetween, which picks the fraction with the smallest denominator strictly
 * inside (low, high) and uses near to choose among fractions that share that denominator. Two
 * helpers build intervals half a unit either side of a rate a host stored: a whole tick count a
 * frame, or a 16.16 fixed value. Fixed cases, a sweep of 16.16 rates and a brute-force search over
 * random intervals check the answers. Bounds with no room inside, negative or zero-denominator
 * ends, and terms too large all throw std::invalid_argument.
 */
#include "movie/simplest_rate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <stdexcept>

namespace {

// A frame of t ticks stands for kTicksPerSecond / t frames per second, which is the near value
// withinHalfATick passes.
constexpr int64_t kTicksPerSecond = 254016000000;

// Strict on both sides, so a rate equal to either end is not between. Cross products are taken in
// __int128 so two int64 terms cannot overflow, and the comparison holds only for positive
// denominators.
bool between(const Rational& low, const Rational& rate, const Rational& high)
{
    const auto below = [](const Rational& a, const Rational& b) {
        return __int128(a.numerator) * b.denominator < __int128(b.numerator) * a.denominator;
    };
    return below(low, rate) && below(rate, high);
}

// Rates a host cannot tell from its own within half a step of its units.
Rational withinHalfATick(int64_t ticksPerFrame)
{
    // T/(t + 1/2) and T/(t - 1/2), doubled to stay whole; more ticks a frame gives the lower rate,
    // so 2t + 1 builds the low end.
    return simplestRateBetween({2 * kTicksPerSecond, 2 * ticksPerFrame + 1},
                               {2 * kTicksPerSecond, 2 * ticksPerFrame - 1}, {kTicksPerSecond, ticksPerFrame});
}

Rational withinHalfAFixedStep(int64_t fixed)
{
    // Fixed value f stands for f/65536 fps, so the bounds (f ± 1/2)/65536 become (2f ± 1)/131072.
    // For f = 1 the interval is (1/131072, 3/131072), and 1/43691 is the first unit fraction below
    // 3/131072, because 3 * 43691 = 131073.
    return simplestRateBetween({2 * fixed - 1, 131072}, {2 * fixed + 1, 131072}, {fixed, 65536});
}

TEST(SimplestRateBetween, FindsTheRateTheHostsUnitsStoodFor)
{
    const struct {
        const char* what;
        Rational found;
        Rational expected;
    } cases[] = {
        {"71 fps, 3577690140.85 ticks a frame", withinHalfATick(3577690141), {71, 1}},
        {"293 fps, whose ticks reduce to 1881600000/6421843", withinHalfATick(866948805), {293, 1}},
        {"11/13 fps", withinHalfATick(300200727273), {11, 13}},
        // 999998.03 to 1000001.97 fps: of the whole numbers, the one nearest the host's rate.
        {"a million fps", withinHalfATick(254016), {1000000, 1}},
        {"100/7 fps in 16.16", withinHalfAFixedStep(936229), {100, 7}},
        {"1/10 fps in 16.16", withinHalfAFixedStep(6554), {1, 10}},
        {"the slowest 16.16 rate, known to half itself", withinHalfAFixedStep(1), {1, 43691}},
        {"(0, 1/3)", simplestRateBetween({0, 1}, {1, 3}, {1, 5}), {1, 4}},
        {"ends are not inside", simplestRateBetween({1, 2}, {1, 1}, {3, 4}), {2, 3}},
        {"between two whole numbers", simplestRateBetween({1, 1}, {2, 1}, {7, 4}), {3, 2}},
        {"a whole number inside", simplestRateBetween({3, 2}, {7, 2}, {3, 1}), {3, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;
}

// 16.16 rates of up to 256 steps a frame per second are the simplest within half a step of
// themselves: the movie keeps them as they are.
TEST(SimplestRateBetween, KeepsFixedPointRatesWithSmallDenominators)
{
    // Stepping by 256 leaves at most 256 in the denominator of f/65536 once reduced, so the
    // simplest rate inside is f/65536 itself.
    for (int64_t fixed = 256; fixed <= (int64_t(1000) << 16); fixed += 256) {
        const int64_t g = std::gcd(fixed, int64_t(65536));
        const Rational reduced{fixed / g, 65536 / g};
        ASSERT_EQ(withinHalfAFixedStep(fixed), reduced) << fixed;
    }
}

// Against a search of every denominator in turn, on intervals with small terms.
TEST(SimplestRateBetween, MatchesASearchOfEveryDenominator)
{
    // A fixed seed makes the same 20000 intervals on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> term(1, 400);
    for (int i = 0; i < 20000; ++i) {
        // The low numerator starts at 0, so zero is a possible lower end; all terms stay at or
        // below 400.
        Rational low{term(random) - 1, term(random)}, high{term(random), term(random)};
        const auto value = [](const Rational& r) { return double(r.numerator) / double(r.denominator); };
        if (value(low) > value(high))
            std::swap(low, high);
        // The exact midpoint (l + h)/2, written over the common denominator 2 * ld * hd.
        const Rational near{low.numerator * high.denominator + high.numerator * low.denominator,
                            2 * low.denominator * high.denominator};
        // Equal ends leave no rate strictly between, so the midpoint fails too and the interval is
        // skipped.
        if (!between(low, near, high))
            continue;
        Rational expected;
        // Denominators are searched upward, stopping at the first that has any candidate. A
        // numerator of 0 means none found yet, which holds because low >= 0 and candidates lie
        // strictly above it.
        for (int64_t q = 1; expected.numerator == 0; ++q) {
            // p starts at floor(low * q), at or below the low end, and runs up to high * q
            // inclusive; between then drops the ends.
            for (int64_t p = (low.numerator * q) / low.denominator; p * high.denominator <= high.numerator * q; ++p) {
                const Rational candidate{p, q};
                if (!between(low, candidate, high))
                    continue;
                const auto distance = [&](const Rational& r) { return std::abs(value(r) - value(near)); };
                // Half way between two numerators, the larger.
                if (expected.numerator == 0 || distance(candidate) <= distance(expected))
                    expected = candidate;
            }
        }
        ASSERT_EQ(simplestRateBetween(low, high, near), expected) << low << " " << high;
    }
}

TEST(SimplestRateBetween, RefusesBoundsWithoutRoom)
{
    const struct {
        Rational low, high, near;
    } cases[] = {
        {{1, 1}, {1, 1}, {1, 1}},
        {{2, 1}, {1, 1}, {3, 2}},
        {{1, 2}, {1, 1}, {1, 1}},             // near is an end
        {{-1, 1}, {1, 1}, {0, 1}},            // a negative end
        {{0, 1}, {int64_t(1) << 62, 1}, {1, 1}},  // a term of 2^62
        {{1, 0}, {2, 1}, {3, 2}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(simplestRateBetween(c.low, c.high, c.near), std::invalid_argument) << c.low << " " << c.high;
}

} // namespace
