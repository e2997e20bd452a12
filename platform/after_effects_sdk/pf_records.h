/* The effect-side records the output module meets: a rendered world, its pixel formats, and the
 * reduced effect context through which an effect-side suite is acquired. Plain C. */
#ifndef TESSARO_PLATFORM_PF_RECORDS_H
#define TESSARO_PLATFORM_PF_RECORDS_H

#include "platform/after_effects_sdk/ae_types.h"
#include "platform/sp_basic/sp_basic_suite.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How a world's pixels are laid out. Each value is four bytes that read a, r, g, b / a, e, 1, 6 /
 * a, e, 3, 2 in memory: 8-bit, 16-bit and 32-bit float channels, in the order A, R, G, B. */
typedef A_long PF_PixelFormat;
enum {
    PF_PixelFormat_ARGB32 = 0x62677261,
    PF_PixelFormat_ARGB64 = 0x36316561,
    PF_PixelFormat_ARGB128 = 0x32336561,
    PF_PixelFormat_INVALID = 0x64696c6e
};

/* A rendered picture, top row first. */
typedef struct PF_LayerDef {
    A_long width;
    A_long height;
    A_long rowbytes; /* distance from one row to the next, in bytes */
    void* data;      /* the first pixel of the top row; null when the world has no pixels */
    A_long worldFlags;
    const void* hostWorld; /* the host's own record of the world; plug-ins leave it alone */
} PF_LayerDef;
typedef PF_LayerDef PF_EffectWorld;

/* The formatted print and string copy as the effect context carries them. */
typedef struct PF_ANSICallbacks {
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* destination, const A_char* source);
} PF_ANSICallbacks;

typedef struct PF_UtilCallbacks {
    PF_ANSICallbacks ansi;
} PF_UtilCallbacks;

/* The effect context. An output module builds one itself, holding nothing but the basic suite and
 * the utility callbacks, to acquire effect-side suites through AEFX_SuiteScoper. */
typedef struct PF_InData {
    PF_UtilCallbacks* utils;
    SPBasicSuite* basicSuite;
} PF_InData;

enum { PF_MAX_RETURN_MSG_LENGTH = 256 };

/* Where an effect leaves a message for the user, for instance when a suite was missing. */
typedef struct PF_OutData {
    A_char return_msg[PF_MAX_RETURN_MSG_LENGTH];
} PF_OutData;

#ifdef __cplusplus
}
#endif

#endif
