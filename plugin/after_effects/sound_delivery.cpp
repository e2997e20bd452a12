/*
 * Turns one sound chunk from the host into the first sample index and byte count that the session
 * writes. A chunk is refused when its format differs from the one declared at start, or when its
 * size is more than the writer takes.
 */
#include "plugin/after_effects/sound_delivery.h"

#include <climits>
#include <cmath>

namespace {

// The movie writer's largest sample.
constexpr uint64_t kLargestChunkBytes = INT_MAX;

bool isDeclared(const HostSound& host, const AudioDef& declared)
{
    // The rate is range-checked before the int cast, so the conversion is defined; 48000.5
    // truncates to 48000.
    return host.rate >= 1 && host.rate <= INT_MAX && int(host.rate) == declared.sampleRate &&
           host.channels == declared.channels && host.sampleSize == declared.bytesPerSample;
}

} // namespace

std::optional<SoundChunk> soundChunkOf(const A_Time& start, A_u_long sampleCount, const HostSound& host,
                                       const AudioDef& declared)
{
    if (!isDeclared(host, declared) || start.scale == 0)
        return std::nullopt;
    // Start seconds times the rate, truncated; a start of 3/2 s at 48000 Hz gives sample 72000.
    const double first = std::trunc(double(start.value) * host.rate / double(start.scale));
    // 2^63 itself does not fit.
    if (!(std::fabs(first) < 9223372036854775808.0))
        return std::nullopt;
    // A 64-bit product cannot wrap before the limit check; 2 channels × 1024 samples × 2 bytes
    // gives 4096.
    const uint64_t bytes = uint64_t(declared.channels) * uint64_t(sampleCount) * uint64_t(declared.bytesPerSample);
    if (bytes > kLargestChunkBytes)
        return std::nullopt;
    return SoundChunk{int64_t(first), size_t(bytes)};
}
