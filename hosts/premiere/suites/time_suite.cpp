/*
 * Time-base answers for plug-ins. They need no host state, but they still run through hostCall, so
 * each call is counted and can be faulted.
 */
#include "hosts/premiere/host_clock.h"
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

prSuiteError getTicksPerSecond(prTime* ticksPerSecond)
{
    return hostCall(HostOperation::GetTicksPerSecond, [&](PremiereHost&) -> prSuiteError {
        // A null output is refused rather than written through.
        if (!ticksPerSecond)
            return prSuiteError_InvalidParameter;
        *ticksPerSecond = kPrTicksPerSecond;
        return prSuiteError_None;
    });
}

prSuiteError getTicksPerAudioSample(float sampleRate, prTime* ticksPerSample)
{
    return hostCall(HostOperation::GetTicksPerAudioSample, [&](PremiereHost&) -> prSuiteError {
        const std::optional<prTime> ticks = ticksPerAudioSample(sampleRate);
        // A rate for which ticksPerAudioSample gives no value, or a null output, is an invalid
        // parameter and leaves the output untouched.
        if (!ticksPerSample || !ticks)
            return prSuiteError_InvalidParameter;
        *ticksPerSample = *ticks;
        return prSuiteError_None;
    });
}

} // namespace

const PrSDKTimeSuite& timeSuiteTable()
{
    static const PrSDKTimeSuite table{
        .GetTicksPerSecond = &getTicksPerSecond,
        .GetTicksPerAudioSample = &getTicksPerAudioSample,
    };
    return table;
}

} // namespace premiere_host
