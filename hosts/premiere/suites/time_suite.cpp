#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

prSuiteError getTicksPerSecond(prTime* ticksPerSecond)
{
    return hostCall(HostOperation::GetTicksPerSecond, [&](PremiereHost&) -> prSuiteError {
        if (!ticksPerSecond)
            return prSuiteError_InvalidParameter;
        *ticksPerSecond = kPrTicksPerSecond;
        return prSuiteError_None;
    });
}

prSuiteError getTicksPerAudioSample(float sampleRate, prTime* ticksPerSample)
{
    return hostCall(HostOperation::GetTicksPerAudioSample, [&](PremiereHost&) -> prSuiteError {
        // Whole rates the tick count divides; the range check comes first, as converting a
        // float beyond it is undefined.
        if (!ticksPerSample || !(sampleRate >= 1.0f && sampleRate <= 1.0e7f))
            return prSuiteError_InvalidParameter;
        const auto rate = prTime(sampleRate);
        if (float(rate) != sampleRate || kPrTicksPerSecond % rate != 0)
            return prSuiteError_InvalidParameter;
        *ticksPerSample = kPrTicksPerSecond / rate;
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
