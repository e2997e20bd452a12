/* The basic suite both hosts hand their plug-ins: every other host suite is acquired from it by
 * name and version and released the same way. Plain C, shared by the Premiere Pro and After
 * Effects SDK stand-ins. */
#ifndef TESSARO_PLATFORM_SP_BASIC_SUITE_H
#define TESSARO_PLATFORM_SP_BASIC_SUITE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t SPErr;

enum {
    kSPNoError = 0,
    kSPSuiteNotFoundError = 0x53214e46 /* the host has no suite of that name and version */
};

typedef struct SPBasicSuite {
    /* Writes the suite's address into *suite (null when the host refuses it). */
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
} SPBasicSuite;

#ifdef __cplusplus
}
#endif

#endif
