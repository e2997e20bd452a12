// "AEGP IO Out Suite" 7: the settings of an output spec, read from the host's model.

#include "hosts/after_effects/host_suites.h"

#include <type_traits>
#include <utility>

namespace ae_host {

namespace {

// Runs `body` on the spec's model; an unknown spec or a null out-parameter answers an error.
template <typename Out, typename Body>
A_Err withSpec(const char* function, AEIO_OutSpecH outSpec, Out* out, Body&& body)
{
    // hostCall counts the call and may fail it before the checks below run, so a requested failure
    // fires even for a bad spec or a null out-parameter.
    return hostCall(function, [&](AfterEffectsHost& host) {
        // A null out-parameter answers A_Err_STRUCT before any lookup, so it is not noted as a
        // misuse.
        if (!out)
            return A_Err(A_Err_STRUCT);
        // find notes an unknown handle as a misuse under this function's name and answers null.
        OutputSpec* spec = host.outputSpecs().find(outSpec, function);
        if (!spec)
            return A_Err(A_Err_PARAMETER);
        // The body runs only once both checks pass, so nothing is written on an error.
        body(host, *spec, *out);
        return A_Err(A_Err_NONE);
    });
}

// One setting of the model, read and written.
template <auto Field>
struct Setting {
    using Value = std::remove_cvref_t<decltype(std::declval<OutputSpecSettings&>().*Field)>;

    // Value is the field's type with const, volatile and reference removed, so `out` must point at
    // exactly that type.
    static A_Err get(const char* function, AEIO_OutSpecH outSpec, Value* out)
    {
        return withSpec(function, outSpec, out,
                        [](AfterEffectsHost&, OutputSpec& spec, Value& value) { value = spec.settings.*Field; });
    }

    // The value is taken by copy and its address serves as the out-parameter. withSpec's null
    // check therefore never trips here, and only the spec lookup or a requested failure can stop
    // the write.
    static A_Err set(const char* function, AEIO_OutSpecH outSpec, Value given)
    {
        return withSpec(function, outSpec, &given,
                        [](AfterEffectsHost&, OutputSpec& spec, Value& value) { spec.settings.*Field = value; });
    }
};

using FramesPerSecond = Setting<&OutputSpecSettings::framesPerSecond>;
using Depth = Setting<&OutputSpecSettings::depth>;
using Duration = Setting<&OutputSpecSettings::duration>;
using SoundRate = Setting<&OutputSpecSettings::soundRate>;
using SoundEncoding = Setting<&OutputSpecSettings::soundEncoding>;
using SoundSampleSize = Setting<&OutputSpecSettings::soundSampleSize>;
using SoundChannels = Setting<&OutputSpecSettings::soundChannels>;

A_Err getOptionsHandle(AEIO_OutSpecH outSpec, void** optionsHandle)
{
    return withSpec("AEGP_GetOutSpecOptionsHandle", outSpec, optionsHandle,
                    [](AfterEffectsHost&, OutputSpec& spec, void*& out) { out = spec.optionsHandle; });
}

A_Err setOptionsHandle(AEIO_OutSpecH outSpec, void* optionsHandle, void** replaced)
{
    // A null `replaced` answers A_Err_STRUCT and leaves the spec's options handle as it was, since
    // the body never runs.
    return withSpec("AEGP_SetOutSpecOptionsHandle", outSpec, replaced,
                    [&](AfterEffectsHost&, OutputSpec& spec, void*& out) {
                        // The old handle is read before the new one is stored, so the caller gets
                        // back what was replaced.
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
                        // With pathTerminated set, a path of 5 units gives 6 units and copies 12
                        // bytes, including c_str's zero.
                        const std::string bytes(reinterpret_cast<const char*>(text.c_str()), units * sizeof(char16_t));
                        // The handle is made under the host's id through hostHandle, which
                        // bypasses the owner check that create applies. It stays live in the
                        // memory model until it is freed.
                        out = host.memory().hostHandle(AfterEffectsHost::kHostId, "output path", bytes);
                        // The file is always reported as not reserved.
                        if (fileReserved)
                            *fileReserved = 0;
                    });
}

A_Err getFps(AEIO_OutSpecH outSpec, A_Fixed* fps)
{
    return FramesPerSecond::get("AEGP_GetOutSpecFPS", outSpec, fps);
}

A_Err setFps(AEIO_OutSpecH outSpec, A_Fixed fps)
{
    // Writes the same field that AEGP_GetOutSpecFPS reads, so a later get returns the fps set
    // here.
    return FramesPerSecond::set("AEGP_SetOutSpecNativeFPS", outSpec, fps);
}

A_Err getDepth(AEIO_OutSpecH outSpec, A_short* depth)
{
    return Depth::get("AEGP_GetOutSpecDepth", outSpec, depth);
}

A_Err setDepth(AEIO_OutSpecH outSpec, A_short depth)
{
    return Depth::set("AEGP_SetOutSpecDepth", outSpec, depth);
}

A_Err getDuration(AEIO_OutSpecH outSpec, A_Time* duration)
{
    return Duration::get("AEGP_GetOutSpecDuration", outSpec, duration);
}

A_Err setDuration(AEIO_OutSpecH outSpec, const A_Time* duration)
{
    // A null duration answers A_Err_STRUCT without entering hostCall, so that call is neither
    // counted nor subject to a requested failure.
    return duration ? Duration::set("AEGP_SetOutSpecDuration", outSpec, *duration) : A_Err(A_Err_STRUCT);
}

A_Err getDimensions(AEIO_OutSpecH outSpec, A_long* width, A_long* height)
{
    // A null height returns before hostCall and goes uncounted. A null width goes through
    // withSpec, where it is counted and answers A_Err_STRUCT.
    if (!height)
        return A_Err_STRUCT;
    // Width is the out-parameter withSpec null-checks; height is written from inside the body.
    return withSpec("AEGP_GetOutSpecDimensions", outSpec, width, [&](AfterEffectsHost&, OutputSpec& spec, A_long& out) {
        out = spec.settings.width;
        *height = spec.settings.height;
    });
}

A_Err getSoundRate(AEIO_OutSpecH outSpec, A_FpLong* rate)
{
    return SoundRate::get("AEGP_GetOutSpecSoundRate", outSpec, rate);
}

A_Err setSoundRate(AEIO_OutSpecH outSpec, A_FpLong rate)
{
    return SoundRate::set("AEGP_SetOutSpecSoundRate", outSpec, rate);
}

A_Err getSoundEncoding(AEIO_OutSpecH outSpec, AEIO_SndEncoding* encoding)
{
    return SoundEncoding::get("AEGP_GetOutSpecSoundEncoding", outSpec, encoding);
}

A_Err setSoundEncoding(AEIO_OutSpecH outSpec, AEIO_SndEncoding encoding)
{
    return SoundEncoding::set("AEGP_SetOutSpecSoundEncoding", outSpec, encoding);
}

A_Err getSoundSampleSize(AEIO_OutSpecH outSpec, AEIO_SndSampleSize* size)
{
    return SoundSampleSize::get("AEGP_GetOutSpecSoundSampleSize", outSpec, size);
}

A_Err setSoundSampleSize(AEIO_OutSpecH outSpec, AEIO_SndSampleSize size)
{
    return SoundSampleSize::set("AEGP_SetOutSpecSoundSampleSize", outSpec, size);
}

A_Err getSoundChannels(AEIO_OutSpecH outSpec, AEIO_SndChannels* channels)
{
    return SoundChannels::get("AEGP_GetOutSpecSoundChannels", outSpec, channels);
}

A_Err setSoundChannels(AEIO_OutSpecH outSpec, AEIO_SndChannels channels)
{
    return SoundChannels::set("AEGP_SetOutSpecSoundChannels", outSpec, channels);
}

} // namespace

const AEGP_IOOutSuite7& ioOutSuite()
{
    // Built once on first use; every caller gets the same table.
    static const AEGP_IOOutSuite7 suite = [] {
        // Value-initialised, so any slot not assigned below stays null.
        AEGP_IOOutSuite7 table{};
        table.AEGP_GetOutSpecOptionsHandle = getOptionsHandle;
        table.AEGP_SetOutSpecOptionsHandle = setOptionsHandle;
        table.AEGP_GetOutSpecFilePath = getFilePath;
        table.AEGP_GetOutSpecFPS = getFps;
        table.AEGP_SetOutSpecNativeFPS = setFps;
        table.AEGP_GetOutSpecDepth = getDepth;
        table.AEGP_SetOutSpecDepth = setDepth;
        // unsupported uses the slot only for its function type. It returns a function that is
        // counted under "unsupported" and answers A_Err_UNSUPPORTED.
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
