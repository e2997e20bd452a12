/* The exporter's side of the Premiere Pro interface: the entry the host calls, its selectors,
 * the records each selector receives, and the answers. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_EXPORTER_H
#define TESSARO_PREMIERE_SDK_PR_EXPORTER_H

#include "platform/premiere_sdk/pr_types.h"
#include "platform/sp_basic/sp_basic_suite.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Given with every selector. */
typedef struct exportStdParms {
    int32_t interfaceVersion;
    /* The host's basic suite; null when the host offers no suites. */
    SPBasicSuite* (*getSPBasicSuite)(void);
} exportStdParms;

/* Selectors; the host numbers 11 and 12 too, for queries this exporter does not answer. */
enum {
    exSelStartup = 0,
    exSelShutdown = 1,
    exSelBeginInstance = 2,
    exSelGenerateDefaultParams = 3,
    exSelPostProcessParams = 4,
    exSelValidateParamChanged = 5,
    exSelGetParamSummary = 6,
    exSelParamButton = 7,
    exSelEndInstance = 8,
    exSelExport = 9,
    exSelQueryExportFileExtension = 10,
    exSelQueryOutputSettings = 13,
    exSelValidateOutputSettings = 14
};

/* Answers of the entry. */
enum {
    exResult_None = 0,
    exResult_OtherError = 6,
    exResult_OutOfMemory = 7,          /* also: a record or suite the selector needs is missing */
    exResult_IterateExporter = 16,     /* start-up: an exporter was described, ask for the next */
    exResult_IterateExporterDone = 17, /* start-up: no exporter at that index */
    exResult_ExportFailed = 99,
    exResult_Unsupported = -100
};

/* exSelStartup: the host asks for the description of exporter requestIndex (0, 1, ...) until
 * the answer is not exResult_IterateExporter. */
typedef struct exExporterInfoRec {
    prFourCC fileType;
    prUTF16Char fileTypeName[kPrMaxPath];
    prUTF16Char defaultExtension[kPrMaxPath];
    prFourCC classID;
    int32_t requestIndex;
    int32_t wantsNoProgressBar;
    int32_t hideInInterface;
    int32_t doesNotSupportAudioOnly;
    int32_t canExportVideo;
    int32_t canExportAudio;
    int32_t singleFrameOnly;
    int32_t audiencesCount; /* the host's */
    int32_t interfaceVersion;
    int32_t cacheable;
    int32_t canConformToMatchParams;
    int32_t canEmbedCaptions;
} exExporterInfoRec;

/* exSelBeginInstance fills privateData; exSelEndInstance receives it back. */
typedef struct exExporterInstanceRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
} exExporterInstanceRec;

/* exSelGenerateDefaultParams */
typedef struct exGenerateDefaultParamRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
} exGenerateDefaultParamRec;

/* exSelPostProcessParams */
typedef struct exPostProcessParamsRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
} exPostProcessParamsRec;

/* exSelValidateParamChanged */
typedef struct exParamChangedRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
    int32_t multiGroupIndex;
    char changedParamID[256];
} exParamChangedRec;

/* exSelGetParamSummary: the summaries the host shows for a preset. */
typedef struct exParamSummaryRec {
    prPluginID pluginID;
    void* privateData;
    int32_t exportVideo;
    int32_t exportAudio;
    prUTF16Char videoSummary[kPrMaxPath];
    prUTF16Char audioSummary[kPrMaxPath];
    prUTF16Char bitrateSummary[kPrMaxPath];
} exParamSummaryRec;

/* exSelParamButton */
typedef struct exParamButtonRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
    int32_t multiGroupIndex;
    char buttonParamID[256];
} exParamButtonRec;

/* exSelExport: one export of the range [startTime, endTime) into the file object. */
typedef struct exDoExportRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
    int32_t fileObject;
    prTime startTime;
    prTime endTime;
    int32_t exportVideo;
    int32_t exportAudio;
    int32_t reserveMetaDataBytes; /* room the host wants kept for its metadata */
} exDoExportRec;

/* exSelQueryExportFileExtension */
typedef struct exQueryExportFileExtensionRec {
    prPluginID pluginID;
    prFourCC fileType;
    void* privateData;
    prUTF16Char fileExtension[kPrMaxPath];
} exQueryExportFileExtensionRec;

/* exSelQueryOutputSettings: what an export with the current parameters would produce. */
typedef struct exQueryOutputSettingsRec {
    prPluginID pluginID;
    void* privateData;
    int32_t exportVideo;
    int32_t exportAudio;
    int32_t videoWidth;
    int32_t videoHeight;
    prTime videoFrameRate; /* ticks per frame */
    int32_t pixelAspectNumerator;
    int32_t pixelAspectDenominator;
    int32_t fieldType;
    double audioSampleRate;
    int32_t audioSampleType;
    int32_t audioChannelType;
    uint32_t estimatedBitRate; /* kilobits per second */
} exQueryOutputSettingsRec;

/* The entry every exporter library shows under this name. */
#define kPrExporterEntryName "xSDKExport"
typedef int32_t (*exExporterEntryFunc)(int32_t selector, exportStdParms* stdParms, void* param1, void* param2);
PR_PLUGIN_ENTRY int32_t xSDKExport(int32_t selector, exportStdParms* stdParms, void* param1, void* param2);

#ifdef __cplusplus
}
#endif

#endif
