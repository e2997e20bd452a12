/* Suites the exporter holds for the length of an instance without calling them: "Premiere Error
 * Suite" 3, "Premiere Clip Render Suite" 3, "Marker Suite" 3 and "Premiere Window Suite" 1.
 * Their operations are not described. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_UNUSED_SUITES_H
#define TESSARO_PREMIERE_SDK_PR_UNUSED_SUITES_H

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKErrorSuite "Premiere Error Suite"
#define kPrSDKErrorSuiteVersion 3
#define kPrSDKClipRenderSuite "Premiere Clip Render Suite"
#define kPrSDKClipRenderSuiteVersion 3
#define kPrSDKMarkerSuite "Marker Suite"
#define kPrSDKMarkerSuiteVersion 3
#define kPrSDKWindowSuite "Premiere Window Suite"
#define kPrSDKWindowSuiteVersion 1

typedef struct PrSDKErrorSuite PrSDKErrorSuite;
typedef struct PrSDKClipRenderSuite PrSDKClipRenderSuite;
typedef struct PrSDKMarkerSuite PrSDKMarkerSuite;
typedef struct PrSDKWindowSuite PrSDKWindowSuite;

#ifdef __cplusplus
}
#endif

#endif
