// The operations this module leaves to After Effects: each logs its name and answers at once.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/module_callbacks.h"

namespace {

// Every depth from 24 to 128 bits per pixel that rendering takes.
constexpr AEIO_SupportedDepthFlags kSupportedDepths =
    AEIO_SupportedDepthFlags_DEPTH_24 | AEIO_SupportedDepthFlags_DEPTH_32 | AEIO_SupportedDepthFlags_DEPTH_48 |
    AEIO_SupportedDepthFlags_DEPTH_64 | AEIO_SupportedDepthFlags_DEPTH_96 | AEIO_SupportedDepthFlags_DEPTH_128;
static_assert(kSupportedDepths == 0xD8C0);

} // namespace

A_Err AEIO_SetOutputFile(AEIO_InData*, AEIO_OutSpecH, const A_UTF16Char*)
{
    logCallbackName("AEIO_SetOutputFile");
    return AEIO_Err_USE_DFLT_CALLBACK;
}

A_Err AEIO_OutputFrame(AEIO_InData*, AEIO_OutSpecH, const PF_EffectWorld*)
{
    logCallbackName("AEIO_OutputFrame");
    return A_Err_NONE;
}

A_Err AEIO_WriteLabels(AEIO_InData*, AEIO_OutSpecH, AEIO_LabelFlags*)
{
    logCallbackName("AEIO_WriteLabels");
    return AEIO_Err_USE_DFLT_CALLBACK;
}

A_Err AEIO_GetSizes(AEIO_InData*, AEIO_OutSpecH, A_u_longlong*, A_u_longlong*)
{
    logCallbackName("AEIO_GetSizes");
    return AEIO_Err_USE_DFLT_CALLBACK;
}

A_Err AEIO_Flush(AEIO_InData*, AEIO_OutSpecH)
{
    logCallbackName("AEIO_Flush");
    return A_Err_NONE;
}

A_Err AEIO_Idle(AEIO_InData*, AEIO_ModuleSignature, AEIO_IdleFlags*)
{
    logCallbackName("AEIO_Idle");
    return A_Err_NONE;
}

A_Err AEIO_GetDepths(AEIO_InData*, AEIO_OutSpecH, AEIO_SupportedDepthFlags* depths)
{
    logCallbackName("AEIO_GetDepths");
    if (depths)
        *depths = kSupportedDepths;
    return A_Err_NONE;
}

A_Err AEIO_GetOutputSuffix(AEIO_InData*, AEIO_OutSpecH, A_char*)
{
    logCallbackName("AEIO_GetOutputSuffix");
    return AEIO_Err_USE_DFLT_CALLBACK;
}

A_Err AEIO_SetUserData(AEIO_InData*, AEIO_OutSpecH, A_u_long, A_u_long, _Up_OpaqueMem**)
{
    logCallbackName("AEIO_SetUserData");
    return A_Err_NONE;
}
