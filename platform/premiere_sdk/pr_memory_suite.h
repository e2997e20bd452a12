/* "Premiere Memory Manager Suite" version 4: the host's memory, for instance records and audio
 * buffers. Blocks are aligned for any type (max_align_t) and never move. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_MEMORY_SUITE_H
#define TESSARO_PREMIERE_SDK_PR_MEMORY_SUITE_H

#include "platform/premiere_sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKMemoryManagerSuite "Premiere Memory Manager Suite"
#define kPrSDKMemoryManagerSuiteVersion 4

typedef struct PrSDKMemoryManagerSuite {
    /* A block of byteCount bytes, or null when the host has no memory for it. */
    prPtr (*NewPtr)(uint32_t byteCount);
    /* The same, zero-filled. */
    prPtr (*NewPtrClear)(uint32_t byteCount);
    /* Frees a block of NewPtr or NewPtrClear; null is ignored. */
    void (*DisposePtr)(prPtr block);
    /* A handle to a block of byteCount bytes, or null. */
    prHandle (*NewHandle)(uint32_t byteCount);
    void (*DisposeHandle)(prHandle handle);
} PrSDKMemoryManagerSuite;

#ifdef __cplusplus
}
#endif

#endif
