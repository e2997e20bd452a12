/* "Premiere Time Suite" version 1: the host's clock rate. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_TIME_SUITE_H
#define TESSARO_PREMIERE_SDK_PR_TIME_SUITE_H

#include "platform/premiere_sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKTimeSuite "Premiere Time Suite"
#define kPrSDKTimeSuiteVersion 1

typedef struct PrSDKTimeSuite {
    /* First operation: the host's ticks per second. */
    prSuiteError (*GetTicksPerSecond)(prTime* ticksPerSecond);
    /* Ticks per sample frame at sampleRate; fails for a rate the tick count cannot express. */
    prSuiteError (*GetTicksPerAudioSample)(float sampleRate, prTime* ticksPerSample);
} PrSDKTimeSuite;

#ifdef __cplusplus
}
#endif

#endif
