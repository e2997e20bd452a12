/*
 * Drives the registered output module through a copy of its function block. Each method passes the
 * host's in-data and its own arguments through call. Some methods also manage host-side state
 * around the callback: flatOptions takes the flat handle back from the memory model,
 * disposeOptions detaches the spec's options handle, and outputInfo lends the verbiage text fields
 * only for the duration of the call.
 */
#include "hosts/after_effects/output_module.h"

#include <stdexcept>

namespace ae_host {

OutputModule::OutputModule(AfterEffectsHost& host) : host_(host)
{
    if (!host.registration().functions)
        throw std::logic_error("no output module was registered");
    // Copied once, so later changes to the registration do not reach this module.
    functions_ = *host.registration().functions;
}

A_Err OutputModule::initOutputSpec(AEIO_OutSpecH spec, A_Boolean* userInteracted)
{
    return call(functions_.AEIO_InitOutputSpec, spec, userInteracted);
}

A_Err OutputModule::flatOptions(AEIO_OutSpecH spec, std::string* flat)
{
    AEIO_Handle handle = nullptr;
    const A_Err result = call(functions_.AEIO_GetFlatOutputOptions, spec, &handle);
    flat->clear();
    // The handle is read even when the callback failed. A handle the memory model does not hold is
    // left alone rather than read or freed.
    if (handle && host_.memory().exists(handle)) {
        *flat = host_.memory().bytes(handle);
        host_.memory().free(handle);
    }
    return result;
}

A_Err OutputModule::disposeOptions(AEIO_OutSpecH spec)
{
    // at throws for an unknown spec before the module is called.
    OutputSpec& model = host_.outputSpecs().at(spec);
    void* options = model.optionsHandle;
    // Cleared before the callback, so the spec has no options handle afterwards even if disposal
    // fails.
    model.optionsHandle = nullptr;
    return call(functions_.AEIO_DisposeOutputOptions, options);
}

A_Err OutputModule::outputInfo(AEIO_OutSpecH spec, AEIO_Verbiage* verbiage)
{
    if (verbiage) {
        // Fields are lent only for a non-null verbiage, but takeBackTextFields runs whatever the
        // callback answers.
        host_.lendTextField(verbiage->name, sizeof verbiage->name);
        host_.lendTextField(verbiage->type, sizeof verbiage->type);
        host_.lendTextField(verbiage->info, sizeof verbiage->info);
    }
    const A_Err result = call(functions_.AEIO_GetOutputInfo, spec, verbiage);
    host_.takeBackTextFields();
    return result;
}

A_Err OutputModule::outputInfoChanged(AEIO_OutSpecH spec)
{
    return call(functions_.AEIO_OutputInfoChanged, spec);
}

A_Err OutputModule::userOptionsDialog(AEIO_OutSpecH spec, A_Boolean* userInteracted)
{
    return call(functions_.AEIO_UserOptionsDialog, spec, static_cast<const PF_EffectWorld*>(nullptr), userInteracted);
}

A_Err OutputModule::startAdding(AEIO_OutSpecH spec, A_long flags)
{
    return call(functions_.AEIO_StartAdding, spec, flags);
}

A_Err OutputModule::addFrame(AEIO_OutSpecH spec, A_long frameIndex, A_long frameCount, const PF_EffectWorld* world)
{
    // Every frame is placed at origin (0, 0) and passed with no interrupt functions.
    const A_LPoint origin{0, 0};
    return call(functions_.AEIO_AddFrame, spec, frameIndex, frameCount, world, &origin, A_Boolean(0),
                static_cast<AEIO_InterruptFuncs*>(nullptr));
}

A_Err OutputModule::addSoundChunk(AEIO_OutSpecH spec, const A_Time& start, A_u_long sampleCount, const void* data)
{
    return call(functions_.AEIO_AddSoundChunk, spec, &start, sampleCount, data);
}

A_Err OutputModule::endAdding(AEIO_OutSpecH spec, A_long flags)
{
    return call(functions_.AEIO_EndAdding, spec, flags);
}

} // namespace ae_host
