/* The frame-buffer suites: "Premiere PPix Suite" version 1 (read and dispose frame buffers),
 * "Premiere PPix Creator Suite" version 1 (make new ones) and "Premiere PPix Cache Suite"
 * version 8 (acquired by the importer, never called). Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_PPIX_SUITES_H
#define TESSARO_PREMIERE_SDK_PR_PPIX_SUITES_H

#include "platform/premiere_sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKPPixSuite "Premiere PPix Suite"
#define kPrSDKPPixSuiteVersion 1
#define kPrSDKPPixCreatorSuite "Premiere PPix Creator Suite"
#define kPrSDKPPixCreatorSuiteVersion 1
#define kPrSDKPPixCacheSuite "Premiere PPix Cache Suite"
#define kPrSDKPPixCacheSuiteVersion 8

typedef struct PrSDKPPixSuite {
    /* First operation: gives a frame buffer back to the host. */
    prSuiteError (*Dispose)(PPixHand frame);
    /* The address of the first byte of the first row in memory order (prPPixAccess_*). */
    prSuiteError (*GetPixels)(PPixHand frame, int32_t access, char** pixels);
    prSuiteError (*GetBounds)(PPixHand frame, prRect* bounds);
    /* Bytes from one row in memory to the next. */
    prSuiteError (*GetRowBytes)(PPixHand frame, int32_t* rowBytes);
} PrSDKPPixSuite;

typedef struct PrSDKPPixCreatorSuite {
    /* First operation: a new frame buffer of the given format and bounds, owned by the caller
     * until disposed or handed to the host. */
    prSuiteError (*CreatePPix)(PPixHand* frame, int32_t access, prPixelFormat format, const prRect* bounds);
} PrSDKPPixCreatorSuite;

/* Acquired and released by the importer, never called: its operations are not described. */
typedef struct PrSDKPPixCacheSuite PrSDKPPixCacheSuite;

#ifdef __cplusplus
}
#endif

#endif
