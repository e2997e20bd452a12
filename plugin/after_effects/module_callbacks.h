// The output module's callbacks, as its function block hands them to After Effects. The working
// ones run inside the callback barrier; the stubs log their name and give the answer After Effects
// expects of a module that leaves the operation alone.
#pragma once

#include "platform/after_effects_sdk/ae_io.h"

// Options record and its flat form.
A_Err AEIO_InitOutputSpec(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_Boolean* userInteracted);
A_Err AEIO_GetFlatOutputOptions(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_Handle* flatOptions);
A_Err AEIO_DisposeOutputOptions(AEIO_InData* inData, void* optionsHandle);

// Output information.
A_Err AEIO_GetOutputInfo(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_Verbiage* verbiage);
A_Err AEIO_OutputInfoChanged(AEIO_InData* inData, AEIO_OutSpecH outSpec);

// The options dialog.
A_Err AEIO_UserOptionsDialog(AEIO_InData* inData, AEIO_OutSpecH outSpec, const PF_EffectWorld* sample,
                             A_Boolean* userInteracted);

// Rendering.
A_Err AEIO_StartAdding(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long flags);
A_Err AEIO_AddFrame(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long frameIndex, A_long frameCount,
                    const PF_EffectWorld* world, const A_LPoint* origin, A_Boolean wasCompressed,
                    AEIO_InterruptFuncs* interrupt);
A_Err AEIO_AddSoundChunk(AEIO_InData* inData, AEIO_OutSpecH outSpec, const A_Time* start, A_u_long sampleCount,
                         const void* data);
A_Err AEIO_EndAdding(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long flags);

// Stubs.
A_Err AEIO_SetOutputFile(AEIO_InData* inData, AEIO_OutSpecH outSpec, const A_UTF16Char* path);
A_Err AEIO_OutputFrame(AEIO_InData* inData, AEIO_OutSpecH outSpec, const PF_EffectWorld* world);
A_Err AEIO_WriteLabels(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_LabelFlags* written);
A_Err AEIO_GetSizes(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_u_longlong* freeSpace, A_u_longlong* fileSize);
A_Err AEIO_Flush(AEIO_InData* inData, AEIO_OutSpecH outSpec);
A_Err AEIO_Idle(AEIO_InData* inData, AEIO_ModuleSignature signature, AEIO_IdleFlags* idleFlags);
A_Err AEIO_GetDepths(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_SupportedDepthFlags* depths);
A_Err AEIO_GetOutputSuffix(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_char* suffix);
A_Err AEIO_SetUserData(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_u_long type, A_u_long index,
                       _Up_OpaqueMem** data);
