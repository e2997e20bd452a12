/* The records through which After Effects and a file-format module (an AEIO module) meet: the
 * data every callback gets, the module's description, its table of callbacks and the texts it
 * fills for the render queue. Plain C.
 *
 * Values that bind: the callbacks' order in AEIO_FunctionBlock4 (the output entries in the order
 * below), the text field sizes of AEIO_Verbiage (32, 32), the module name's 31 characters, the
 * flag bits a module sets. The input entries, the unused output entries, the constants' names
 * and the sound-encoding codes are ours: unsigned PCM is 1 (the value modules map to unsigned
 * samples), signed integer PCM 2, floating-point samples 3. */
#ifndef TESSARO_PLATFORM_AE_IO_H
#define TESSARO_PLATFORM_AE_IO_H

#include "platform/after_effects_sdk/ae_types.h"
#include "platform/after_effects_sdk/pf_records.h"
#include "platform/sp_basic/sp_basic_suite.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What every callback receives: the basic suite to acquire host suites through. */
typedef struct AEIO_InData {
    SPBasicSuite* basicSuite;
    AEGP_PluginID pluginId; /* the id the host gave the module's plug-in at load */
    void* refcon;
} AEIO_InData;

/* One output of a render-queue item, as the host keeps it; reached only through the IO Out suite. */
typedef struct AEIO_OutSpec AEIO_OutSpec;
typedef AEIO_OutSpec** AEIO_OutSpecH;
/* One imported file; this system has no input module. */
typedef struct AEIO_InSpec AEIO_InSpec;
typedef AEIO_InSpec** AEIO_InSpecH;
/* Host memory that a module hands over or receives (an AEGP memory handle). */
typedef AEGP_MemHandle AEIO_Handle;
/* User data a host attaches to an output; opaque to modules. */
typedef struct _Up_OpaqueMem _Up_OpaqueMem;

typedef A_u_long AEIO_ModuleSignature;

typedef A_u_long AEIO_ModuleFlags;
enum {
    AEIO_MFlag_INPUT = 1u << 0,
    AEIO_MFlag_OUTPUT = 1u << 1,
    AEIO_MFlag_FILE = 1u << 2, /* writes files (as opposed to a device) */
    AEIO_MFlag_STILL = 1u << 3,
    AEIO_MFlag_VIDEO = 1u << 4,
    AEIO_MFlag_AUDIO = 1u << 5
};

/* The output depths a module takes, by bits per pixel. */
typedef A_long AEIO_SupportedDepthFlags;
enum {
    AEIO_SupportedDepthFlags_DEPTH_24 = 1 << 6,
    AEIO_SupportedDepthFlags_DEPTH_32 = 1 << 7,
    AEIO_SupportedDepthFlags_DEPTH_48 = 1 << 11,
    AEIO_SupportedDepthFlags_DEPTH_64 = 1 << 12,
    AEIO_SupportedDepthFlags_DEPTH_96 = 1 << 14,
    AEIO_SupportedDepthFlags_DEPTH_128 = 1 << 15
};

typedef A_short AEIO_SndEncoding;
enum { AEIO_E_UNSIGNED_PCM = 1, AEIO_E_SIGNED_PCM = 2, AEIO_E_SIGNED_FLOAT = 3 };
typedef A_short AEIO_SndSampleSize; /* bytes per sample: 1, 2 or 4 */
typedef A_short AEIO_SndChannels;   /* 1 mono, 2 stereo, 6 for 5.1 */

typedef A_long AEIO_LabelFlags;
typedef A_long AEIO_IdleFlags;

/* A file kind: four-character type and creator, first character in the most significant byte. */
typedef struct AEIO_FileKind {
    A_u_long type;
    A_u_long creator;
} AEIO_FileKind;

/* A file-name extension: a period and three characters. */
typedef struct AEIO_FileExt {
    A_char period;
    A_char extension[3];
} AEIO_FileExt;

/* A readable kind is either a file kind or, in its first four bytes, an extension. */
typedef union AEIO_FileType {
    AEIO_FileKind kind;
    AEIO_FileExt ext;
} AEIO_FileType;

enum {
    AEIO_MAX_MODULE_NAME_LENGTH = 31,
    AEIO_MAX_READ_KINDS = 16,
    AEIO_MAX_AUX_EXTENSIONS = 16
};

/* How a module describes itself when it registers. */
typedef struct AEIO_ModuleInfo {
    AEIO_ModuleSignature signature;
    A_char name[AEIO_MAX_MODULE_NAME_LENGTH + 1];
    AEIO_ModuleFlags flags;
    AEIO_ModuleFlags flags2;
    A_long maxWidth;
    A_long maxHeight;
    A_short numFileTypes;
    A_short numExtensions;
    A_short numClips;
    AEIO_FileKind createKind;
    AEIO_FileExt createExt;
    AEIO_FileType readKinds[AEIO_MAX_READ_KINDS];
    A_short numAuxExtensions;
    AEIO_FileExt auxExtensions[AEIO_MAX_AUX_EXTENSIONS];
} AEIO_ModuleInfo;

enum {
    AEIO_MAX_VERBIAGE_NAME_SIZE = 32,
    AEIO_MAX_VERBIAGE_TYPE_SIZE = 32,
    AEIO_MAX_VERBIAGE_INFO_SIZE = 256
};

/* The texts that describe one output in the render queue; each field holds a NUL-terminated text. */
typedef struct AEIO_Verbiage {
    A_char name[AEIO_MAX_VERBIAGE_NAME_SIZE];
    A_char type[AEIO_MAX_VERBIAGE_TYPE_SIZE];
    A_char info[AEIO_MAX_VERBIAGE_INFO_SIZE]; /* lines separated by carriage returns */
} AEIO_Verbiage;

/* What a long operation may ask the host while it runs. */
typedef struct AEIO_InterruptFuncs {
    void* refcon;
    A_Err (*abort0)(void* refcon);                             /* non-zero: the user stopped */
    A_Err (*progress0)(void* refcon, A_long done, A_long total); /* may be null */
} AEIO_InterruptFuncs;

/* The callbacks of a module. A null entry is an operation the module does not offer. Each answers
 * a result code, 0 for success. */
typedef struct AEIO_FunctionBlock4 {
    /* input modules */
    A_Err (*AEIO_InitInSpecFromFile)(AEIO_InData* inData, const A_UTF16Char* path, AEIO_InSpecH inSpec);
    A_Err (*AEIO_InitInSpecInteractive)(AEIO_InData* inData, AEIO_InSpecH inSpec);
    A_Err (*AEIO_DisposeInSpec)(AEIO_InData* inData, AEIO_InSpecH inSpec);
    A_Err (*AEIO_FlattenOptions)(AEIO_InData* inData, AEIO_InSpecH inSpec, AEIO_Handle* flatOptions);
    A_Err (*AEIO_InflateOptions)(AEIO_InData* inData, AEIO_InSpecH inSpec, AEIO_Handle flatOptions);
    A_Err (*AEIO_SynchInSpec)(AEIO_InData* inData, AEIO_InSpecH inSpec, A_Boolean* changed);
    A_Err (*AEIO_GetInSpecInfo)(AEIO_InData* inData, AEIO_InSpecH inSpec, AEIO_Verbiage* verbiage);
    A_Err (*AEIO_DrawSparseFrame)(AEIO_InData* inData, AEIO_InSpecH inSpec, const A_Time* time, PF_EffectWorld* world);
    A_Err (*AEIO_GetDimensions)(AEIO_InData* inData, AEIO_InSpecH inSpec, A_long* width, A_long* height);
    A_Err (*AEIO_GetDuration)(AEIO_InData* inData, AEIO_InSpecH inSpec, A_Time* duration);
    A_Err (*AEIO_GetTime)(AEIO_InData* inData, AEIO_InSpecH inSpec, A_Time* time);
    A_Err (*AEIO_GetSound)(AEIO_InData* inData, AEIO_InSpecH inSpec, const A_Time* start, A_u_long samples, void* data);
    A_Err (*AEIO_InqNextFrameTime)(AEIO_InData* inData, AEIO_InSpecH inSpec, const A_Time* base, A_Time* next);

    /* output modules */
    /* Makes the options record of a new output spec, or of one read from a project, where the
     * spec's options handle is then the flat handle saved earlier. */
    A_Err (*AEIO_InitOutputSpec)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_Boolean* userInteracted);
    /* A new handle holding the options as the project stores them; it belongs to the host. */
    A_Err (*AEIO_GetFlatOutputOptions)(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_Handle* flatOptions);
    /* Ends an options record; optionsHandle is the spec's options handle. */
    A_Err (*AEIO_DisposeOutputOptions)(AEIO_InData* inData, void* optionsHandle);
    A_Err (*AEIO_UserOptionsDialog)(AEIO_InData* inData, AEIO_OutSpecH outSpec, const PF_EffectWorld* sample,
                                    A_Boolean* userInteracted);
    A_Err (*AEIO_UserAudioOptionsDialog)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_Boolean* userInteracted);
    A_Err (*AEIO_GetOutputInfo)(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_Verbiage* verbiage);
    A_Err (*AEIO_OutputInfoChanged)(AEIO_InData* inData, AEIO_OutSpecH outSpec);
    A_Err (*AEIO_SetOutputFile)(AEIO_InData* inData, AEIO_OutSpecH outSpec, const A_UTF16Char* path);
    A_Err (*AEIO_StartAdding)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long flags);
    /* One rendered world for frameCount frames from frameIndex on. */
    A_Err (*AEIO_AddFrame)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long frameIndex, A_long frameCount,
                           const PF_EffectWorld* world, const A_LPoint* origin, A_Boolean wasCompressed,
                           AEIO_InterruptFuncs* interrupt);
    A_Err (*AEIO_EndAdding)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long flags);
    A_Err (*AEIO_OutputFrame)(AEIO_InData* inData, AEIO_OutSpecH outSpec, const PF_EffectWorld* world);
    A_Err (*AEIO_WriteLabels)(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_LabelFlags* written);
    A_Err (*AEIO_GetSizes)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_u_longlong* freeSpace,
                           A_u_longlong* fileSize);
    A_Err (*AEIO_Flush)(AEIO_InData* inData, AEIO_OutSpecH outSpec);
    /* sampleCount sample frames of interleaved PCM in the spec's sound format, the first at start. */
    A_Err (*AEIO_AddSoundChunk)(AEIO_InData* inData, AEIO_OutSpecH outSpec, const A_Time* start,
                                A_u_long sampleCount, const void* data);
    A_Err (*AEIO_AddMarker)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long frameIndex, const A_char* text);
    A_Err (*AEIO_Idle)(AEIO_InData* inData, AEIO_ModuleSignature signature, AEIO_IdleFlags* idleFlags);
    A_Err (*AEIO_GetDepths)(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_SupportedDepthFlags* depths);
    A_Err (*AEIO_GetOutputSuffix)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_char* suffix);
    A_Err (*AEIO_SetUserData)(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_u_long type, A_u_long index,
                              _Up_OpaqueMem** data);

    /* input modules */
    A_Err (*AEIO_CloseSourceFiles)(AEIO_InData* inData, AEIO_InSpecH inSpec);
} AEIO_FunctionBlock4;

#ifdef __cplusplus
}
#endif

#endif
