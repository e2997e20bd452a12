// The audio suites of an export: the sequence's sound and its conversion to 16-bit samples.

#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

#include <cmath>

namespace premiere_host {

namespace {

int16_t toInteger16(float sample)
{
    if (!(sample > -1.0f))  // also NaN
        return sample < 0.0f ? -32768 : 0;
    if (sample >= 1.0f)
        return 32767;
    return int16_t(std::lround(double(sample) * 32767.0));
}

prSuiteError convertAndInterleaveTo16BitInteger(float** channelBuffers, int16_t* interleaved, uint32_t channelCount,
                                                uint32_t frameCount)
{
    return hostCall(HostOperation::ConvertAndInterleaveTo16BitInteger, [&](PremiereHost&) -> prSuiteError {
        if ((!channelBuffers || !interleaved) && channelCount && frameCount)
            return prSuiteError_InvalidParameter;
        for (uint32_t c = 0; c < channelCount; ++c) {
            if (!channelBuffers[c])
                return prSuiteError_InvalidParameter;
            for (uint32_t i = 0; i < frameCount; ++i)
                interleaved[size_t(i) * channelCount + c] = toInteger16(channelBuffers[c][i]);
        }
        return prSuiteError_None;
    });
}

// The host has no sequence sound yet: every renderer is refused.
prSuiteError makeAudioRenderer(prPluginID, prTime, int32_t, int32_t, uint32_t*, float)
{
    return hostCall(HostOperation::MakeAudioRenderer, [](PremiereHost&) -> prSuiteError {
        return prSuiteError_Unsupported;
    });
}

prSuiteError releaseAudioRenderer(prPluginID, uint32_t)
{
    return hostCall(HostOperation::ReleaseAudioRenderer, [](PremiereHost&) -> prSuiteError {
        return prSuiteError_NoSuchItem;
    });
}

prSuiteError getAudio(uint32_t, uint32_t, float**, char)
{
    return hostCall(HostOperation::GetAudio, [](PremiereHost&) -> prSuiteError { return prSuiteError_NoSuchItem; });
}

prSuiteError getMaxBlip(uint32_t, prTime, int32_t*)
{
    return hostCall(HostOperation::GetMaxBlip, [](PremiereHost&) -> prSuiteError { return prSuiteError_NoSuchItem; });
}

} // namespace

const PrSDKAudioSuite& audioSuiteTable()
{
    static const PrSDKAudioSuite table{.ConvertAndInterleaveTo16BitInteger = &convertAndInterleaveTo16BitInteger};
    return table;
}

const PrSDKSequenceAudioSuite& sequenceAudioSuiteTable()
{
    static const PrSDKSequenceAudioSuite table{
        .MakeAudioRenderer = &makeAudioRenderer,
        .ReleaseAudioRenderer = &releaseAudioRenderer,
        .GetAudio = &getAudio,
        .GetMaxBlip = &getMaxBlip,
    };
    return table;
}

} // namespace premiere_host
