// "AEGP IO Out Suite" 7: the settings of an output spec, read from the host's model.

#include "hosts/after_effects/host_suites.h"

namespace ae_host {

namespace {

// Runs `body` on the spec's model; an unknown spec or a null out-parameter answers an error.
template <typename Out, typename Body>
A_Err withSpec(const char* function, AEIO_OutSpecH outSpec, Out* out, Body&& body)
{
    return hostCall(function, [&](AfterEffectsHost& host) {
        if (!out)
            return A_Err(A_Err_STRUCT);
        OutputSpec* spec = host.outputSpecs().find(outSpec, function);
        if (!spec)
            return A_Err(A_Err_PARAMETER);
        body(host, *spec, *out);
        return A_Err(A_Err_NONE);
    });
}

// A setter: the model's field takes the value.
template <typename Value, typename Body>
A_Err setSpec(const char* function, AEIO_OutSpecH outSpec, Value value, Body&& body)
{
    return withSpec(function, outSpec, &value, [&](AfterEffectsHost&, OutputSpec& spec, Value& given) {
        body(spec.settings, given);
    });
}

A_Err getOptionsHandle(AEIO_OutSpecH outSpec, void** optionsHandle)
{
    return withSpec("AEGP_GetOutSpecOptionsHandle", outSpec, optionsHandle,
                    [](AfterEffectsHost&, OutputSpec& spec, void*& out) { out = spec.optionsHandle; });
}

A_Err setOptionsHandle(AEIO_OutSpecH outSpec, void* optionsHandle, void** replaced)
{
    return withSpec("AEGP_SetOutSpecOptionsHandle", outSpec, replaced,
                    [&](AfterEffectsHost&, OutputSpec& spec, void*& out) {
                        out = spec.optionsHandle;
                        spec.optionsHandle = optionsHandle;
                    });
}

A_Err getFilePath(AEIO_OutSpecH outSpec, AEGP_MemHandle* path, A_Boolean* fileReserved)
{
    return withSpec("AEGP_GetOutSpecFilePath", outSpec, path,
                    [&](AfterEffectsHost& host, OutputSpec& spec, AEGP_MemHandle& out) {
                        const std::u16string& text = spec.settings.path;
                        // The units and their terminating zero, in the host's byte order.
                        const size_t units = text.size() + (spec.settings.pathTerminated ? 1 : 0);
                        const std::string bytes(reinterpret_cast<const char*>(text.c_str()), units * sizeof(char16_t));
                        out = host.memory().hostHandle(AfterEffectsHost::kHostId, "output path", bytes);
                        if (fileReserved)
                            *fileReserved = 0;
                    });
}

A_Err getFps(AEIO_OutSpecH outSpec, A_Fixed* fps)
{
    return withSpec("AEGP_GetOutSpecFPS", outSpec, fps,
                    [](AfterEffectsHost&, OutputSpec& spec, A_Fixed& out) { out = spec.settings.framesPerSecond; });
}

A_Err setFps(AEIO_OutSpecH outSpec, A_Fixed fps)
{
    return setSpec("AEGP_SetOutSpecNativeFPS", outSpec, fps,
                   [](OutputSpecSettings& settings, A_Fixed value) { settings.framesPerSecond = value; });
}

A_Err getDepth(AEIO_OutSpecH outSpec, A_short* depth)
{
    return withSpec("AEGP_GetOutSpecDepth", outSpec, depth,
                    [](AfterEffectsHost&, OutputSpec& spec, A_short& out) { out = spec.settings.depth; });
}

A_Err setDepth(AEIO_OutSpecH outSpec, A_short depth)
{
    return setSpec("AEGP_SetOutSpecDepth", outSpec, depth,
                   [](OutputSpecSettings& settings, A_short value) { settings.depth = value; });
}

A_Err getDuration(AEIO_OutSpecH outSpec, A_Time* duration)
{
    return withSpec("AEGP_GetOutSpecDuration", outSpec, duration,
                    [](AfterEffectsHost&, OutputSpec& spec, A_Time& out) { out = spec.settings.duration; });
}

A_Err setDuration(AEIO_OutSpecH outSpec, const A_Time* duration)
{
    if (!duration)
        return A_Err_STRUCT;
    return setSpec("AEGP_SetOutSpecDuration", outSpec, *duration,
                   [](OutputSpecSettings& settings, A_Time value) { settings.duration = value; });
}

A_Err getDimensions(AEIO_OutSpecH outSpec, A_long* width, A_long* height)
{
    if (!height)
        return A_Err_STRUCT;
    return withSpec("AEGP_GetOutSpecDimensions", outSpec, width, [&](AfterEffectsHost&, OutputSpec& spec, A_long& out) {
        out = spec.settings.width;
        *height = spec.settings.height;
    });
}

A_Err getSoundRate(AEIO_OutSpecH outSpec, A_FpLong* rate)
{
    return withSpec("AEGP_GetOutSpecSoundRate", outSpec, rate,
                    [](AfterEffectsHost&, OutputSpec& spec, A_FpLong& out) { out = spec.settings.soundRate; });
}

A_Err setSoundRate(AEIO_OutSpecH outSpec, A_FpLong rate)
{
    return setSpec("AEGP_SetOutSpecSoundRate", outSpec, rate,
                   [](OutputSpecSettings& settings, A_FpLong value) { settings.soundRate = value; });
}

A_Err getSoundEncoding(AEIO_OutSpecH outSpec, AEIO_SndEncoding* encoding)
{
    return withSpec("AEGP_GetOutSpecSoundEncoding", outSpec, encoding,
                    [](AfterEffectsHost&, OutputSpec& spec, AEIO_SndEncoding& out) {
                        out = spec.settings.soundEncoding;
                    });
}

A_Err setSoundEncoding(AEIO_OutSpecH outSpec, AEIO_SndEncoding encoding)
{
    return setSpec("AEGP_SetOutSpecSoundEncoding", outSpec, encoding,
                   [](OutputSpecSettings& settings, AEIO_SndEncoding value) { settings.soundEncoding = value; });
}

A_Err getSoundSampleSize(AEIO_OutSpecH outSpec, AEIO_SndSampleSize* size)
{
    return withSpec("AEGP_GetOutSpecSoundSampleSize", outSpec, size,
                    [](AfterEffectsHost&, OutputSpec& spec, AEIO_SndSampleSize& out) {
                        out = spec.settings.soundSampleSize;
                    });
}

A_Err setSoundSampleSize(AEIO_OutSpecH outSpec, AEIO_SndSampleSize size)
{
    return setSpec("AEGP_SetOutSpecSoundSampleSize", outSpec, size,
                   [](OutputSpecSettings& settings, AEIO_SndSampleSize value) { settings.soundSampleSize = value; });
}

A_Err getSoundChannels(AEIO_OutSpecH outSpec, AEIO_SndChannels* channels)
{
    return withSpec("AEGP_GetOutSpecSoundChannels", outSpec, channels,
                    [](AfterEffectsHost&, OutputSpec& spec, AEIO_SndChannels& out) {
                        out = spec.settings.soundChannels;
                    });
}

A_Err setSoundChannels(AEIO_OutSpecH outSpec, AEIO_SndChannels channels)
{
    return setSpec("AEGP_SetOutSpecSoundChannels", outSpec, channels,
                   [](OutputSpecSettings& settings, AEIO_SndChannels value) { settings.soundChannels = value; });
}

} // namespace

const AEGP_IOOutSuite7& ioOutSuite()
{
    static const AEGP_IOOutSuite7 suite = [] {
        AEGP_IOOutSuite7 table{};
        table.AEGP_GetOutSpecOptionsHandle = getOptionsHandle;
        table.AEGP_SetOutSpecOptionsHandle = setOptionsHandle;
        table.AEGP_GetOutSpecFilePath = getFilePath;
        table.AEGP_GetOutSpecFPS = getFps;
        table.AEGP_SetOutSpecNativeFPS = setFps;
        table.AEGP_GetOutSpecDepth = getDepth;
        table.AEGP_SetOutSpecDepth = setDepth;
        table.AEGP_GetOutSpecInterlaceLabel = unsupported(table.AEGP_GetOutSpecInterlaceLabel);
        table.AEGP_SetOutSpecInterlaceLabel = unsupported(table.AEGP_SetOutSpecInterlaceLabel);
        table.AEGP_GetOutSpecAlphaLabel = unsupported(table.AEGP_GetOutSpecAlphaLabel);
        table.AEGP_SetOutSpecAlphaLabel = unsupported(table.AEGP_SetOutSpecAlphaLabel);
        table.AEGP_GetOutSpecDuration = getDuration;
        table.AEGP_SetOutSpecDuration = setDuration;
        table.AEGP_GetOutSpecDimensions = getDimensions;
        table.AEGP_GetOutSpecHSF = unsupported(table.AEGP_GetOutSpecHSF);
        table.AEGP_SetOutSpecHSF = unsupported(table.AEGP_SetOutSpecHSF);
        table.AEGP_GetOutSpecSoundRate = getSoundRate;
        table.AEGP_SetOutSpecSoundRate = setSoundRate;
        table.AEGP_GetOutSpecSoundEncoding = getSoundEncoding;
        table.AEGP_SetOutSpecSoundEncoding = setSoundEncoding;
        table.AEGP_GetOutSpecSoundSampleSize = getSoundSampleSize;
        table.AEGP_SetOutSpecSoundSampleSize = setSoundSampleSize;
        table.AEGP_GetOutSpecSoundChannels = getSoundChannels;
        table.AEGP_SetOutSpecSoundChannels = setSoundChannels;
        return table;
    }();
    return suite;
}

} // namespace ae_host
