/* Plain types and result codes shared by every After Effects interface a plug-in sees. Plain C.
 *
 * Result codes: 0 success; the host's own failures are any other value. The few that the output
 * module answers itself are fixed here: 1 for anything thrown inside a callback, 2 for a record
 * pointer it was given null, 3 when an output spec has no usable options record, 9992 for "leave
 * it to the host's default handling", and 516 for a suite the host would not hand out (the value
 * the suite helpers throw). The rest of the numbering is ours. */
#ifndef TESSARO_PLATFORM_AE_TYPES_H
#define TESSARO_PLATFORM_AE_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t A_Err;
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef uint8_t A_Boolean;
typedef uint64_t A_u_longlong;
typedef double A_FpLong;
typedef uint16_t A_UTF16Char;
/* 16.16 fixed point: the value times 65536. */
typedef int32_t A_Fixed;

/* A time as a fraction of seconds: value / scale. */
typedef struct A_Time {
    A_long value;
    A_u_long scale;
} A_Time;

typedef struct A_LPoint {
    A_long x;
    A_long y;
} A_LPoint;

enum {
    A_Err_NONE = 0,
    A_Err_GENERIC = 1,
    A_Err_STRUCT = 2,
    A_Err_PARAMETER = 3,
    A_Err_ALLOC = 4,
    A_Err_UNSUPPORTED = 7, /* a host function the simulated host does not provide */
    A_Err_MISSING_SUITE = 516,
    AEIO_Err_USE_DFLT_CALLBACK = 9992
};

/* The id under which the host knows a plug-in; it scopes the plug-in's registrations and memory. */
typedef A_long AEGP_PluginID;
typedef struct AEGP_GlobalRefconOpaque* AEGP_GlobalRefcon;
typedef struct AEGP_DeathRefconOpaque* AEGP_DeathRefcon;
typedef struct AEGP_IORefconOpaque* AEGP_IORefcon;

/* Host memory that may move while it is unlocked; reach the bytes only between lock and unlock. */
typedef struct AEGP_MemHandleOpaque* AEGP_MemHandle;
typedef A_u_long AEGP_MemSize;
typedef A_long AEGP_MemFlag;
enum {
    AEGP_MemFlag_NONE = 0,
    AEGP_MemFlag_CLEAR = 1, /* the new memory reads as zeros */
    AEGP_MemFlag_QUIET = 2  /* no report to the user when the allocation fails */
};

#ifdef __cplusplus
}
#endif

#endif
