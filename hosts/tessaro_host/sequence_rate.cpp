/*
 * Checks a --rate against each host's clock and works out what each host makes of it: Premiere
 * counts ticks per frame, After Effects holds frames a second in 16.16 fixed point.
 * statedMovieRate reduces the rate the host holds, snaps it to a standard rate within 0.01 %, else
 * keeps it when its numbers fit, else falls back to the asked rate reduced. setAfterEffectsTiming
 * states the duration in that movie rate and refuses a length the host's fixed rate would count
 * differently.
 */
#include "sequence_rate.h"

#include "command_line.h"

#include "hosts/after_effects/render_queue.h"

#include <climits>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace {

std::string rateText(const SequenceRate& rate)
{
    return std::to_string(rate.numerator) + (rate.denominator == 1 ? "" : "/" + std::to_string(rate.denominator));
}

// n / d rounded to the nearest whole number, halves up; n >= 0, d > 0.
int64_t nearest(int64_t n, int64_t d)
{
    // Halves round up: nearest(7, 2) is 3 + 1 = 4, nearest(5, 3) is 1 + 1 = 2, nearest(4, 3) is 1.
    return n / d + (2 * (n % d) >= d ? 1 : 0);
}

SequenceRate reduced(const SequenceRate& rate)
{
    const int64_t common = std::gcd(rate.numerator, rate.denominator);
    // 60/2 becomes 30/1; an already reduced 30000/1001 is returned as it is.
    return common > 1 ? SequenceRate{rate.numerator / common, rate.denominator / common} : rate;
}

// The standard rate the plug-ins snap a rate within 0.01 % of to, in the order they try them.
const SequenceRate* standardRateNear(const SequenceRate& rate)
{
    static const SequenceRate kStandard[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1},
                                             {48000, 1001}, {50, 1}, {60000, 1001}, {60, 1},  {15, 1},
                                             {5, 1},        {10, 1}, {12, 1}};
    for (const SequenceRate& standard : kStandard) {
        // Cross-multiplied so the ratio needs no division of the rates: 2997/100 against
        // 30000/1001 gives 2999997 over 3000000, within 0.0001, so 30000/1001. The first match in
        // the list wins.
        const double a = double(rate.numerator * standard.denominator);
        const double b = double(rate.denominator * standard.numerator);
        if (std::abs(a / b - 1.0) <= 0.0001)
            return &standard;
    }
    return nullptr;
}

// After Effects holds a rate as the nearest 65536th of a frame a second.
int64_t fixedRateOf(const SequenceRate& rate)
{
    return nearest(rate.numerator * kAfterEffectsFixedOne, rate.denominator);
}

} // namespace

void checkSequenceRate(const SequenceRate& rate, const std::string& host, bool withSound)
{
    const std::string asked = "--rate " + rateText(rate);
    // Cross-multiplied: denominator/numerator seconds a frame exceeding kLongestFrame, tested
    // without division.
    if (rate.denominator > kLongestFrame * rate.numerator)
        throw std::invalid_argument(asked + ": a movie's frame lasts at most " + std::to_string(kLongestFrame) +
                                    " seconds (--rate 1/" + std::to_string(kLongestFrame) + " or faster)");
    if (host == "aftereffects" && rate.numerator > kAfterEffectsFastestRate * rate.denominator)
        throw std::invalid_argument(asked + ": After Effects holds a frame rate in 16.16 fixed point, at most " +
                                    std::to_string(kAfterEffectsFastestRate) + " frames per second");
    if (withSound && rate.denominator > kLongestFrameWithSound * rate.numerator)
        throw std::invalid_argument(asked + ": with sound a frame lasts at most " +
                                    std::to_string(kLongestFrameWithSound) + " seconds (--rate 1/" +
                                    std::to_string(kLongestFrameWithSound) + " or faster, or --no-audio)");
}

prTime premiereTicksPerFrame(const SequenceRate& rate)
{
    // A rate of n/d frames a second lasts d/n seconds a frame, so the ticks a frame are ticks a
    // second times d over n, rounded to the nearest tick.
    return nearest(kPrTicksPerSecond * rate.denominator, rate.numerator);
}

SequenceRate statedMovieRate(const SequenceRate& rate, const std::string& host)
{
    const bool premiere = host == "premiere";
    // The rate as the host holds it: Premiere's ticks a second over its rounded ticks a frame,
    // After Effects' fixed rate over its fixed one.
    const SequenceRate hostRate = reduced(premiere ? SequenceRate{kPrTicksPerSecond, premiereTicksPerFrame(rate)}
                                                   : SequenceRate{fixedRateOf(rate), kAfterEffectsFixedOne});
    if (const SequenceRate* standard = standardRateNear(hostRate))
        return *standard;
    const int64_t largestTimeScale = premiere ? 1000000 : 100000;
    // The host's own fraction is kept only when its time scale and frame duration fit the limits
    // tested here.
    if (hostRate.numerator <= largestTimeScale && hostRate.denominator <= INT_MAX)
        return hostRate;
    return reduced(rate);
}

void setAfterEffectsTiming(const SequenceRate& rate, int64_t frames, ae_host::OutputSpecSettings& settings)
{
    const std::string asked = "--rate " + rateText(rate);
    const int64_t fixed = fixedRateOf(rate);
    // A rate that rounds to zero or past a signed 32-bit fixed value has no 16.16 form.
    if (fixed < 1 || fixed > INT_MAX || rate.numerator > int64_t(UINT_MAX))
        throw std::invalid_argument(asked + " has no 16.16 frame rate");
    settings.framesPerSecond = A_Fixed(fixed);
    const SequenceRate movie = statedMovieRate(rate, "aftereffects");
    int64_t units = 0;
    // The duration is units over movie.numerator seconds: 100 frames at 30000/1001 give
    // 100100/30000.
    if (__builtin_mul_overflow(frames, movie.denominator, &units) || units > INT_MAX || movie.numerator > UINT_MAX)
        throw CommandRefused("the sequence is too long for After Effects' clock at " + asked);
    settings.duration = {A_long(units), A_u_long(movie.numerator)};
    // The host counts the composition's frames at its 16.16 rate, which drifts from the movie's.
    if (ae_host::frameCountOf(settings) != frames)
        throw CommandRefused("the sequence is too long for After Effects at " + asked + ": its 16.16 rate " +
                             std::to_string(fixed) + "/65536 drifts half a frame from the movie's " +
                             rateText(movie) + " within " + std::to_string(frames) + " frames");
}
