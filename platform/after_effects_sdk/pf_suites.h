/* The effect-side suites an output module uses: the host's C library functions and the world
 * suite. Function order binds (modules are told "the 17th function"); the math functions' place
 * before them is ours. Plain C. */
#ifndef TESSARO_PLATFORM_PF_SUITES_H
#define TESSARO_PLATFORM_PF_SUITES_H

#include "platform/after_effects_sdk/ae_types.h"
#include "platform/after_effects_sdk/pf_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1
#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2

/* The host's own C library. strcpy copies like the C function: it knows nothing of the size of the
 * destination. */
typedef struct PF_ANSICallbacksSuite1 {
    A_FpLong (*atan)(A_FpLong x);
    A_FpLong (*atan2)(A_FpLong y, A_FpLong x);
    A_FpLong (*ceil)(A_FpLong x);
    A_FpLong (*cos)(A_FpLong x);
    A_FpLong (*exp)(A_FpLong x);
    A_FpLong (*fabs)(A_FpLong x);
    A_FpLong (*floor)(A_FpLong x);
    A_FpLong (*fmod)(A_FpLong x, A_FpLong y);
    A_FpLong (*hypot)(A_FpLong x, A_FpLong y);
    A_FpLong (*log)(A_FpLong x);
    A_FpLong (*log10)(A_FpLong x);
    A_FpLong (*pow)(A_FpLong x, A_FpLong y);
    A_FpLong (*sin)(A_FpLong x);
    A_FpLong (*sqrt)(A_FpLong x);
    A_FpLong (*tan)(A_FpLong x);
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* destination, const A_char* source);
    A_long (*atol)(const A_char* text);
    A_FpLong (*atof)(const A_char* text);
} PF_ANSICallbacksSuite1;

/* Who asks for a world; output modules pass null. */
typedef struct PF_ProgressInfo* PF_ProgPtr;

typedef struct PF_WorldSuite2 {
    A_Err (*PF_NewWorld)(PF_ProgPtr caller, A_long width, A_long height, A_Boolean clear, PF_PixelFormat format,
                         PF_EffectWorld* world);
    A_Err (*PF_DisposeWorld)(PF_ProgPtr caller, PF_EffectWorld* world);
    A_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* format);
} PF_WorldSuite2;

#ifdef __cplusplus
}
#endif

#endif
