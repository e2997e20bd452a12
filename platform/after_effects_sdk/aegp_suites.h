/* The AEGP suites an output module uses, acquired by name and version through SPBasicSuite. Each
 * is a table of functions in a fixed order (modules are told "the 8th function", so the order
 * binds); every function answers a result code, 0 for success, and fills its out-parameters only
 * on success. Plain C.
 *
 * The functions this system never calls are declared so that the slots it does call sit where
 * they belong; their parameters are ours. */
#ifndef TESSARO_PLATFORM_AEGP_SUITES_H
#define TESSARO_PLATFORM_AEGP_SUITES_H

#include "platform/after_effects_sdk/ae_io.h"
#include "platform/after_effects_sdk/ae_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAEGPRegisterSuite "AEGP Register Suite"
#define kAEGPRegisterSuiteVersion6 6
#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPUtilitySuiteVersion7 7
#define kAEGPIOOutSuite "AEGP IO Out Suite"
#define kAEGPIOOutSuiteVersion7 7
#define kAEGPMemorySuite "AEGP Memory Suite"
#define kAEGPMemorySuiteVersion1 1

/* The one function an AEGP plug-in exports, under the name EntryPointFunc; the host calls it once,
 * at load. */
typedef A_Err (*AEGP_PluginEntryPoint)(SPBasicSuite* basicSuite, A_long majorVersion, A_long minorVersion,
                                      AEGP_PluginID pluginId, AEGP_GlobalRefcon* globalRefcon);

/* Called once when the host shuts the plug-in down. */
typedef A_Err (*AEGP_DeathHook)(AEGP_GlobalRefcon globalRefcon, AEGP_DeathRefcon deathRefcon);

/* Hooks a plug-in registers with the host. */
typedef struct AEGP_RegisterSuite6 {
    A_Err (*AEGP_RegisterCommandHook)(AEGP_PluginID plugin, A_long priority, A_long command, const void* hook,
                                      void* refcon);
    A_Err (*AEGP_RegisterUpdateMenuHook)(AEGP_PluginID plugin, const void* hook, void* refcon);
    A_Err (*AEGP_RegisterDeathHook)(AEGP_PluginID plugin, AEGP_DeathHook hook, AEGP_DeathRefcon refcon);
    A_Err (*AEGP_RegisterVersionHook)(AEGP_PluginID plugin, const void* hook, void* refcon);
    A_Err (*AEGP_RegisterAboutStringHook)(AEGP_PluginID plugin, const void* hook, void* refcon);
    A_Err (*AEGP_RegisterAboutHook)(AEGP_PluginID plugin, const void* hook, void* refcon);
    A_Err (*AEGP_RegisterArtisan)(AEGP_PluginID plugin, const void* artisan, void* refcon);
    /* Registers a file-format module; the host takes what it needs from both records during the
     * call. */
    A_Err (*AEGP_RegisterIO)(AEGP_PluginID plugin, AEGP_IORefcon refcon, const AEIO_ModuleInfo* info,
                             const AEIO_FunctionBlock4* functions);
    A_Err (*AEGP_RegisterIdleHook)(AEGP_PluginID plugin, const void* hook, void* refcon);
} AEGP_RegisterSuite6;

typedef struct AEGP_UtilitySuite7 {
    A_Err (*AEGP_ReportInfo)(AEGP_PluginID plugin, const A_char* text);
    A_Err (*AEGP_ReportInfoUnicode)(AEGP_PluginID plugin, const A_UTF16Char* text);
    A_Err (*AEGP_GetDriverSpecVersion)(A_short* major, A_short* minor);
    A_Err (*AEGP_StartQuietErrors)(void* state);
    A_Err (*AEGP_EndQuietErrors)(A_Boolean report, void* state);
    A_Err (*AEGP_GetLastErrorMessage)(A_long bufferSize, A_char* message, A_Err* error);
    A_Err (*AEGP_StartUndoGroup)(const A_char* name);
    /* Registers the plug-in under a name and writes the id the host gives it. */
    A_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon globalRefcon, const A_char* pluginName,
                                   AEGP_PluginID* pluginId);
    A_Err (*AEGP_EndUndoGroup)(void);
} AEGP_UtilitySuite7;

/* The settings of one output of a render-queue item. */
typedef struct AEGP_IOOutSuite7 {
    /* The module's options handle of the spec (null when it has none). */
    A_Err (*AEGP_GetOutSpecOptionsHandle)(AEIO_OutSpecH outSpec, void** optionsHandle);
    /* Installs a new options handle and hands back the one it replaced (null when there was none). */
    A_Err (*AEGP_SetOutSpecOptionsHandle)(AEIO_OutSpecH outSpec, void* optionsHandle, void** replaced);
    /* A new memory handle, the caller's to free, holding the NUL-terminated UTF-16 path. */
    A_Err (*AEGP_GetOutSpecFilePath)(AEIO_OutSpecH outSpec, AEGP_MemHandle* path, A_Boolean* fileReserved);
    /* Frames per second, 16.16 fixed point. */
    A_Err (*AEGP_GetOutSpecFPS)(AEIO_OutSpecH outSpec, A_Fixed* framesPerSecond);
    A_Err (*AEGP_SetOutSpecNativeFPS)(AEIO_OutSpecH outSpec, A_Fixed framesPerSecond);
    /* Bits per pixel: 24, 32, 48, 64, 96 or 128. */
    A_Err (*AEGP_GetOutSpecDepth)(AEIO_OutSpecH outSpec, A_short* depth);
    A_Err (*AEGP_SetOutSpecDepth)(AEIO_OutSpecH outSpec, A_short depth);
    A_Err (*AEGP_GetOutSpecInterlaceLabel)(AEIO_OutSpecH outSpec, void* label);
    A_Err (*AEGP_SetOutSpecInterlaceLabel)(AEIO_OutSpecH outSpec, const void* label);
    A_Err (*AEGP_GetOutSpecAlphaLabel)(AEIO_OutSpecH outSpec, void* label);
    A_Err (*AEGP_SetOutSpecAlphaLabel)(AEIO_OutSpecH outSpec, const void* label);
    A_Err (*AEGP_GetOutSpecDuration)(AEIO_OutSpecH outSpec, A_Time* duration);
    A_Err (*AEGP_SetOutSpecDuration)(AEIO_OutSpecH outSpec, const A_Time* duration);
    A_Err (*AEGP_GetOutSpecDimensions)(AEIO_OutSpecH outSpec, A_long* width, A_long* height);
    A_Err (*AEGP_GetOutSpecHSF)(AEIO_OutSpecH outSpec, void* ratio);
    A_Err (*AEGP_SetOutSpecHSF)(AEIO_OutSpecH outSpec, const void* ratio);
    /* Samples per second; 0 when the render has no sound. */
    A_Err (*AEGP_GetOutSpecSoundRate)(AEIO_OutSpecH outSpec, A_FpLong* rate);
    A_Err (*AEGP_SetOutSpecSoundRate)(AEIO_OutSpecH outSpec, A_FpLong rate);
    A_Err (*AEGP_GetOutSpecSoundEncoding)(AEIO_OutSpecH outSpec, AEIO_SndEncoding* encoding);
    A_Err (*AEGP_SetOutSpecSoundEncoding)(AEIO_OutSpecH outSpec, AEIO_SndEncoding encoding);
    A_Err (*AEGP_GetOutSpecSoundSampleSize)(AEIO_OutSpecH outSpec, AEIO_SndSampleSize* bytesPerSample);
    A_Err (*AEGP_SetOutSpecSoundSampleSize)(AEIO_OutSpecH outSpec, AEIO_SndSampleSize bytesPerSample);
    A_Err (*AEGP_GetOutSpecSoundChannels)(AEIO_OutSpecH outSpec, AEIO_SndChannels* channels);
    A_Err (*AEGP_SetOutSpecSoundChannels)(AEIO_OutSpecH outSpec, AEIO_SndChannels channels);
} AEGP_IOOutSuite7;

/* Host memory handles. A handle's bytes may move whenever it is unlocked. */
typedef struct AEGP_MemorySuite1 {
    /* name: what the memory is for, shown in the host's memory reports. */
    A_Err (*AEGP_NewMemHandle)(AEGP_PluginID plugin, const A_char* name, AEGP_MemSize size, AEGP_MemFlag flags,
                               AEGP_MemHandle* handle);
    A_Err (*AEGP_FreeMemHandle)(AEGP_MemHandle handle);
    /* Locks (locks nest) and writes the bytes' address, valid until the matching unlock. */
    A_Err (*AEGP_LockMemHandle)(AEGP_MemHandle handle, void** address);
    A_Err (*AEGP_UnlockMemHandle)(AEGP_MemHandle handle);
    A_Err (*AEGP_GetMemHandleSize)(AEGP_MemHandle handle, AEGP_MemSize* size);
    A_Err (*AEGP_ResizeMemHandle)(const A_char* name, AEGP_MemSize newSize, AEGP_MemHandle handle);
    A_Err (*AEGP_SetMemReportingOn)(A_Boolean on);
    A_Err (*AEGP_GetMemStats)(AEGP_PluginID plugin, A_long* handles, A_long* bytes);
} AEGP_MemorySuite1;

#ifdef __cplusplus
}
#endif

#endif
