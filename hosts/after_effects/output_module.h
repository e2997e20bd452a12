#pragma once

#include "hosts/after_effects/after_effects_host.h"

#include <string>

namespace ae_host {

// The registered output module as the host calls it: one method per callback of its function
// block, each answering the callback's result (A_Err_UNSUPPORTED when the module left it null).
class OutputModule {
public:
    // Throws std::logic_error when no module was registered.
    explicit OutputModule(AfterEffectsHost& host);

    const AEIO_FunctionBlock4& functions() const { return functions_; }

    // The options record of a spec.
    A_Err initOutputSpec(AEIO_OutSpecH spec, A_Boolean* userInteracted);
    // Asks for the flat options; the flat handle is the host's, so its bytes are copied into
    // `flat` and the handle freed.
    A_Err flatOptions(AEIO_OutSpecH spec, std::string* flat);
    // Disposes of the spec's options handle; the spec has none afterwards.
    A_Err disposeOptions(AEIO_OutSpecH spec);

    A_Err outputInfo(AEIO_OutSpecH spec, AEIO_Verbiage* verbiage);
    A_Err outputInfoChanged(AEIO_OutSpecH spec);

    // Where the user opens the output module's format options.
    A_Err userOptionsDialog(AEIO_OutSpecH spec, A_Boolean* userInteracted);

    // A render: start, then frames (one world shown for a run of frameCount frames) and sound
    // chunks in time order, then end.
    A_Err startAdding(AEIO_OutSpecH spec, A_long flags = 0);
    A_Err addFrame(AEIO_OutSpecH spec, A_long frameIndex, A_long frameCount, const PF_EffectWorld* world);
    A_Err addSoundChunk(AEIO_OutSpecH spec, const A_Time& start, A_u_long sampleCount, const void* data);
    A_Err endAdding(AEIO_OutSpecH spec, A_long flags = 0);

private:
    // Calls the entry, or answers A_Err_UNSUPPORTED for a null one.
    template <typename Function, typename... Args>
    A_Err call(Function function, Args... args)
    {
        return function ? function(host_.inData(), args...) : A_Err(A_Err_UNSUPPORTED);
    }

    AfterEffectsHost& host_;
    AEIO_FunctionBlock4 functions_;
};

} // namespace ae_host
