/* The suites only exporters use: "MediaCore Exporter Utility Suite" 1, "MediaCore Export Param
 * Suite" 7, "MediaCore Export Progress Suite" 2, "MediaCore Export Info Suite" 1 and
 * "MediaCore Export File Suite" 2. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_EXPORT_SUITES_H
#define TESSARO_PREMIERE_SDK_PR_EXPORT_SUITES_H

#include "platform/premiere_sdk/pr_export_params.h"
#include "platform/premiere_sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKExporterUtilitySuite "MediaCore Exporter Utility Suite"
#define kPrSDKExporterUtilitySuiteVersion 1
#define kPrSDKExportParamSuite "MediaCore Export Param Suite"
#define kPrSDKExportParamSuiteVersion 7
#define kPrSDKExportProgressSuite "MediaCore Export Progress Suite"
#define kPrSDKExportProgressSuiteVersion 2
#define kPrSDKExportInfoSuite "MediaCore Export Info Suite"
#define kPrSDKExportInfoSuiteVersion 1
#define kPrSDKExportFileSuite "MediaCore Export File Suite"
#define kPrSDKExportFileSuiteVersion 2

/* What the exporter asks the host's render loop for. */
typedef struct exRenderLoopParams {
    int32_t paramsSize;    /* as the exporter fills it; the host does not rely on it */
    int32_t paramsVersion; /* 1 */
    prPixelFormat finalPixelFormat;
    prTime startTime;
    prTime endTime;
    float reserved0; /* 0 */
    float reserved1; /* 0 */
} exRenderLoopParams;

/* Called by the render loop for each rendered frame, in frame order; the frame stands for
 * repeatCount consecutive frames. The frame buffer is the host's and is valid during the call.
 * A non-zero answer is an error. */
typedef int32_t (*exFrameCompleteFunc)(uint32_t pass, uint32_t frameNumber, uint32_t repeatCount, PPixHand renderedFrame,
                                       void* callbackData);

typedef struct PrSDKExporterUtilitySuite {
    /* Renders every frame between the times of the parameters, passCount times over, calling
     * onFrameComplete for each. Answers the first non-zero answer of the callback, or a failure of
     * its own. */
    prSuiteError (*DoMultiPassExportLoop)(prPluginID plugin, const exRenderLoopParams* params, uint32_t passCount,
                                          exFrameCompleteFunc onFrameComplete, void* callbackData);
    /* Posts a message to the host's event list (prEventType_*). Callable from any thread. */
    prSuiteError (*ReportEvent)(prPluginID plugin, int32_t eventType, const prUTF16Char* title,
                                const prUTF16Char* text);
} PrSDKExporterUtilitySuite;

/* The parameter tree. Every parameter lives in a multigroup; identifiers are kPrMaxParamIdentifier
 * texts. An unknown identifier answers prSuiteError_NoSuchItem. */
typedef struct PrSDKExportParamSuite {
    prSuiteError (*AddMultiGroup)(prPluginID plugin, int32_t* multiGroupIndex);
    /* hidden, disabled and reserved are 0. */
    prSuiteError (*AddParamGroup)(prPluginID plugin, int32_t multiGroupIndex, const char* parentGroupID,
                                  const char* newGroupID, const prUTF16Char* name, int32_t hidden, int32_t disabled,
                                  int32_t reserved);
    prSuiteError (*AddParam)(prPluginID plugin, int32_t multiGroupIndex, const char* parentGroupID,
                             const exNewParamInfo* param);
    prSuiteError (*SetParamsVersion)(prPluginID plugin, int32_t version);
    prSuiteError (*GetParamValue)(prPluginID plugin, int32_t multiGroupIndex, const char* paramID,
                                  exParamValues* values);
    prSuiteError (*ChangeParam)(prPluginID plugin, int32_t multiGroupIndex, const char* paramID,
                                const exParamValues* values);
    /* Names a parameter or a group. */
    prSuiteError (*SetParamName)(prPluginID plugin, int32_t multiGroupIndex, const char* paramID,
                                 const prUTF16Char* name);
    prSuiteError (*SetParamDescription)(prPluginID plugin, int32_t multiGroupIndex, const char* paramID,
                                        const prUTF16Char* description);
    /* The list of values the parameter offers. */
    prSuiteError (*ClearConstrainedValues)(prPluginID plugin, int32_t multiGroupIndex, const char* paramID);
    prSuiteError (*AddConstrainedValuePair)(prPluginID plugin, int32_t multiGroupIndex, const char* paramID,
                                            const exParamValue* value, const prUTF16Char* name);
} PrSDKExportParamSuite;

typedef struct PrSDKExportProgressSuite {
    prSuiteError (*SetProgressString)(prPluginID plugin, const prUTF16Char* text);
    /* fraction from 0 to 1 */
    prSuiteError (*UpdateProgressPercent)(prPluginID plugin, float fraction);
} PrSDKExportProgressSuite;

typedef struct PrSDKExportInfoSuite {
    /* A property of the export source (exSourceInfo_*). */
    prSuiteError (*GetExportSourceInfo)(prPluginID plugin, int32_t key, prTypedValue* value);
} PrSDKExportInfoSuite;

/* Seek modes of the Export File suite. */
enum {
    exFileSeekMode_Begin = 0,
    exFileSeekMode_End = 1,
    exFileSeekMode_Current = 2
};

/* What an Export File suite operation that the system refused answers: the system's reason, as
 * prSuiteError_SystemError less the system's error number (errno), so that the exporter can tell
 * its user why (prSuiteError_SystemError - ENOSPC: the disk is full). */
enum {
    prSuiteError_SystemError = -1000
};

/* The output file of an export, named by the file object of the export record. Every operation
 * may be called from any thread. */
typedef struct PrSDKExportFileSuite {
    /* Creates the file, or empties it. */
    prSuiteError (*Open)(int32_t fileObject);
    prSuiteError (*Write)(int32_t fileObject, const void* data, int32_t byteCount);
    /* newPosition may be null. */
    prSuiteError (*Seek)(int32_t fileObject, int64_t position, int64_t* newPosition, int32_t seekMode);
    prSuiteError (*Close)(int32_t fileObject);
    /* The file's path, NUL-terminated, into path of *pathLength units; *pathLength holds the
     * buffer's units less the terminating zero, and on return the path's length. A path that
     * does not fit answers prSuiteError_BufferTooSmall and writes nothing. */
    prSuiteError (*GetPlatformPath)(int32_t fileObject, int32_t* pathLength, prUTF16Char* path);
} PrSDKExportFileSuite;

#ifdef __cplusplus
}
#endif

#endif
