// The output module's format options: After Effects calls this when the user opens them.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/module_callbacks.h"
#include "plugin/after_effects/output_options.h"
#include "plugin/after_effects/suite_access.h"
#include "plugin/after_effects/ui_out_dialog.h"

#include "codec_registration/codec_registry.h"

A_Err AEIO_UserOptionsDialog(AEIO_InData* inData, AEIO_OutSpecH outSpec, const PF_EffectWorld*,
                             A_Boolean* userInteracted)
{
    return runInsideBarrier("AEIO_UserOptionsDialog", [&] {
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        // Locked for the whole dialog; the window writes into it only on OK.
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        if (!options)
            return A_Err(A_Err_PARAMETER);
        const bool changed = ui_OutDialog(options->subType, options->quality, options->chunkCount,
                                          CodecRegistry::details(), pluginBundle());
        if (userInteracted)
            *userInteracted = changed ? 1 : 0;
        return A_Err(A_Err_NONE);
    });
}
