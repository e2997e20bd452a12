#include "sequence_rate.h"

#include "hosts/after_effects/render_queue.h"

#include <climits>
#include <stdexcept>

namespace {

std::string rateText(const SequenceRate& rate)
{
    return std::to_string(rate.numerator) + (rate.denominator == 1 ? "" : "/" + std::to_string(rate.denominator));
}

// n / d rounded to the nearest whole number, halves up; n >= 0, d > 0.
int64_t nearest(int64_t n, int64_t d)
{
    return n / d + (2 * (n % d) >= d ? 1 : 0);
}

} // namespace

void checkSequenceRate(const SequenceRate& rate, const std::string& host, bool withSound)
{
    const std::string asked = "--rate " + rateText(rate);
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
    return nearest(kPrTicksPerSecond * rate.denominator, rate.numerator);
}

void setAfterEffectsTiming(const SequenceRate& rate, int64_t frames, ae_host::OutputSpecSettings& settings)
{
    const std::string asked = "--rate " + rateText(rate);
    const int64_t fixed = nearest(rate.numerator * kAfterEffectsFixedOne, rate.denominator);
    if (fixed < 1 || fixed > INT_MAX || rate.numerator > int64_t(UINT_MAX))
        throw std::invalid_argument(asked + " has no 16.16 frame rate");
    // A unit of 1/numerator seconds is no longer than a frame at the 16.16 rate, so the shortest
    // duration that holds `frames` holds fewer than frames + 1.
    int64_t units = 0;
    if (__builtin_mul_overflow(frames, rate.numerator * kAfterEffectsFixedOne, &units))
        units = INT64_MAX;
    const int64_t value = units / fixed + (units % fixed != 0 ? 1 : 0);
    if (value > INT_MAX)
        throw std::invalid_argument("the sequence is too long for After Effects' clock at " + asked);
    settings.framesPerSecond = A_Fixed(fixed);
    settings.duration = {A_long(value), A_u_long(rate.numerator)};
    if (ae_host::frameCountOf(settings) != frames)
        throw std::logic_error("the host would count other frames than the sequence's");
}
