// The audio suites of an export: the sequence's sound and its conversion to 16-bit samples.

#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

#include <algorithm>
#include <cmath>

namespace premiere_host {

namespace {

// Full scale is 32767 both ways, so -1.0 is -32767; only sound below it reaches -32768.
int16_t toInteger16(float sample)
{
    // NaN has no integer value, so it is written as silence.
    if (std::isnan(sample))
        return 0;
    // Scale by 32767 and round half away from zero: 0.5 gives 16383.5, which becomes 16384. The
    // clamp lets sound below -1.0 reach -32768, while sound above 1.0 stops at 32767.
    return int16_t(std::clamp(std::round(double(sample) * 32767.0), -32768.0, 32767.0));
}

prSuiteError convertAndInterleaveTo16BitInteger(float** channelBuffers, int16_t* interleaved, uint32_t channelCount,
                                                uint32_t frameCount)
{
    return hostCall(HostOperation::ConvertAndInterleaveTo16BitInteger, [&](PremiereHost&) -> prSuiteError {
        // Null buffers are rejected here only when both counts are non-zero.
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

// The plugin ID is ignored. The suite's trailing sampleRate is passed on in the order make takes.
prSuiteError makeAudioRenderer(prPluginID, prTime startTime, int32_t channelType, int32_t sampleType,
                               uint32_t* rendererID, float sampleRate)
{
    return hostCall(HostOperation::MakeAudioRenderer, [&](PremiereHost& host) {
        return host.sequenceAudio().make(startTime, channelType, sampleType, sampleRate, rendererID);
    });
}

prSuiteError releaseAudioRenderer(prPluginID, uint32_t rendererID)
{
    return hostCall(HostOperation::ReleaseAudioRenderer,
                    [&](PremiereHost& host) { return host.sequenceAudio().release(rendererID); });
}

// The trailing char argument is ignored.
prSuiteError getAudio(uint32_t rendererID, uint32_t frameCount, float** channelBuffers, char)
{
    return hostCall(HostOperation::GetAudio, [&](PremiereHost& host) {
        return host.sequenceAudio().getAudio(rendererID, frameCount, channelBuffers);
    });
}

prSuiteError getMaxBlip(uint32_t rendererID, prTime ticksPerFrame, int32_t* maxBlipFrames)
{
    return hostCall(HostOperation::GetMaxBlip, [&](PremiereHost& host) {
        return host.sequenceAudio().maxBlip(rendererID, ticksPerFrame, maxBlipFrames);
    });
}

} // namespace

const PrSDKAudioSuite& audioSuiteTable()
{
    // The conversion function is the only entry this table sets.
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
