#include "hosts/premiere/host_clock.h"

namespace premiere_host {

std::optional<prTime> ticksPerAudioSample(float sampleRate)
{
    // The range check comes first, as converting a float beyond it is undefined.
    if (!(sampleRate >= 1.0f && sampleRate <= 1.0e7f))
        return std::nullopt;
    const auto rate = prTime(sampleRate);
    if (float(rate) != sampleRate || kPrTicksPerSecond % rate != 0)
        return std::nullopt;
    return kPrTicksPerSecond / rate;
}

} // namespace premiere_host
