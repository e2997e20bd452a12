// The output module's format options window. Not built yet: it answers a failure, with its reason
// in the log, and leaves the record as it was.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/module_callbacks.h"

#include <stdexcept>

A_Err AEIO_UserOptionsDialog(AEIO_InData*, AEIO_OutSpecH, const PF_EffectWorld*, A_Boolean*)
{
    return runInsideBarrier("AEIO_UserOptionsDialog", []() -> A_Err {
        throw std::runtime_error("the options dialog is not available in this build");
    });
}
