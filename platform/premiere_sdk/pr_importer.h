/* The importer's side of the Premiere Pro interface: the entries the host calls, the importer's
 * access to host memory and suites, its selectors, the records each selector receives, and the
 * answers; then the asynchronous importer. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_IMPORTER_H
#define TESSARO_PREMIERE_SDK_PR_IMPORTER_H

#include "platform/premiere_sdk/pr_types.h"
#include "platform/sp_basic/sp_basic_suite.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The host's memory, as importers reach it. */
typedef struct piMemoryFuncs {
    prPtr (*newPtr)(uint32_t byteCount);
    prPtr (*newPtrClear)(uint32_t byteCount);
    void (*disposePtr)(prPtr block);
    prHandle (*newHandle)(uint32_t byteCount);
    void (*disposeHandle)(prHandle handle);
    void (*lockHandle)(prHandle handle);
    void (*unlockHandle)(prHandle handle);
} piMemoryFuncs;

typedef struct piUtilityFuncs {
    /* The host's basic suite; null when the host offers no suites. */
    SPBasicSuite* (*getSPBasicSuite)(void);
} piUtilityFuncs;

typedef struct piSuites {
    int32_t piInterfaceVersion;
    piMemoryFuncs* memFuncs;
    piUtilityFuncs* utilFuncs;
} piSuites;

/* Given with every selector. */
typedef struct imStdParms {
    int32_t imInterfaceVersion;
    piSuites* piSuites;
} imStdParms;

/* Selectors; the numbers between them are the host's too, for work this importer does not do. */
enum {
    imInit = 0,
    imQuietFile = 8,
    imCloseFile = 9,
    imAnalysis = 12,
    imDataRateAnalysis = 13,
    imGetIndFormat = 14,
    imGetMetaData = 23,
    imSetMetaData = 24,
    imImportAudio7 = 25,
    imGetIndPixelFormat = 27,
    imGetSupports8 = 36,
    imGetInfo8 = 37,
    imGetPrefs8 = 38,
    imOpenFile8 = 39,
    imSaveFile8 = 40,
    imDeleteFile8 = 41,
    imCalcSize8 = 42,
    imCheckTrim8 = 43,
    imTrimFile8 = 44,
    imGetPreferredFrameSize = 45,
    imCreateAsyncImporter = 46,
    imGetSourceVideo = 47,
    imGetTimeInfo8 = 52,
    imSetTimeInfo8 = 53,
    imGetSubTypeNames = 54
};

/* Answers of the entry. */
enum {
    imResult_None = 0,
    imResult_BadFile = 2,           /* the file could not be opened as a movie of this importer */
    imResult_Unsupported = 3,
    imResult_OtherError = 99,
    imResult_Supports8 = 101,       /* imGetSupports8: the importer knows the selectors ending in 8 */
    imResult_BadFormatIndex = 301,  /* no format, sub-type or pixel format at that index */
    imResult_InitDone = 400         /* imInit: the importer is registered */
};

/* The host's reference to an open file, passed by address to imOpenFile8 and imQuietFile. */
typedef void* imFileRef;

/* imInit: param1. */
typedef struct imImportInfoRec {
    prFourCC importerType;
    int32_t canSave;
    int32_t canDelete;
    int32_t hasSetup;
    int32_t dontCache;
    int32_t setupOnDoubleClick;
    int32_t keepLoaded;
    int32_t priority;
    int32_t canCalcSizes;
    int32_t canTrim;
    int32_t avoidAudioConform; /* read by hosts of interface version 6 and later */
} imImportInfoRec;

/* imGetPrefs8: param2. The importer's preferences, prefsLength bytes the host keeps. */
typedef struct imGetPrefsRec {
    void* prefs;
    int32_t prefsLength;
} imGetPrefsRec;

/* imGetIndFormat: param2. */
typedef struct imIndFormatRec {
    prFourCC fileType;
    int32_t canWriteTimecode;
    char formatName[256];
    char formatShortName[32];
    char platformExtension[256]; /* NUL-terminated */
} imIndFormatRec;

/* imGetSubTypeNames: the importer allocates these with newPtrClear; the host frees them. */
typedef struct imSubTypeDescriptionRec {
    prFourCC subType;
    prUTF16Char subTypeName[kPrMaxPath];
} imSubTypeDescriptionRec;

/* imGetIndPixelFormat: param2. */
typedef struct imIndPixelFormatRec {
    prPixelFormat pixelFormat;
} imIndPixelFormatRec;

/* The file the host means. */
typedef struct imFileAccessRec8 {
    prFourCC fileType;
    const prUTF16Char* filePath;
} imFileAccessRec8;

/* imOpenFile8: param2. privateData is the importer's, a handle it allocates on the first open. */
typedef struct imFileOpenRec8 {
    imFileAccessRec8 fileInfo;
    void* privateData;
    int32_t importerID;
} imFileOpenRec8;

typedef struct imImageInfoRec {
    int32_t imageWidth;
    int32_t imageHeight;
    int16_t depth; /* bits per pixel */
    prFourCC subType;
    int8_t fieldType; /* prFieldType_* */
    int8_t alphaType;
    int32_t pixelAspectNumerator;
    int32_t pixelAspectDenominator;
} imImageInfoRec;

typedef struct imAudioInfoRec {
    int32_t numChannels;
    float sampleRate;
    int32_t sampleType; /* prAudioSampleType_* */
} imAudioInfoRec;

/* imGetInfo8: param2. */
typedef struct imFileInfoRec8 {
    int32_t accessModes;
    int32_t supportsAsyncIO;
    int32_t supportsGetSourceVideo;
    int32_t hasPulldown;
    int8_t hasDataRate;
    void* privateData;
    int8_t hasVideo;
    imImageInfoRec videoInfo;
    int32_t videoScale;      /* time scale: units per second */
    int32_t videoSampleSize; /* units per frame */
    int32_t videoDuration;   /* in units */
    int8_t hasAudio;
    imAudioInfoRec audioInfo;
    int64_t audioDuration; /* sample frames */
} imFileInfoRec8;

/* The frame a host asks for: size and pixel format. */
typedef struct imFrameFormat {
    int32_t width;
    int32_t height;
    prPixelFormat pixelFormat;
} imFrameFormat;

/* imGetSourceVideo: param2; also inside an asynchronous read request. privateData is the
 * importer's handle, or the asynchronous importer for aiGetFrame. */
typedef struct imSourceVideoRec {
    void* privateData;
    prTime inFrameTime;
    imFrameFormat* frameFormats; /* the first is the one wanted */
    int32_t frameFormatCount;
    PPixHand* outFrame;
} imSourceVideoRec;

/* imImportAudio7: param2. One float buffer per channel, size sample frames from position. */
typedef struct imImportAudioRec7 {
    int64_t position;
    uint32_t size;
    float** buffer;
    void* privateData;
} imImportAudioRec7;

/* The asynchronous importer's entry. */
enum {
    aiInitiateAsyncRead = 0,
    aiCancelAsyncRead = 1,
    aiFlush = 2,
    aiGetFrame = 3,
    aiClose = 4
};
enum {
    aiResult_None = 0,
    aiResult_Unsupported = 1,
    aiResult_Failed = 2,
    aiResult_FrameNotFound = 3
};
typedef int32_t (*aiAsyncImporterEntry)(int32_t selector, void* param);

/* imCreateAsyncImporter: param1. The importer fills asyncEntry and asyncImporter. */
typedef struct imAsyncImporterCreationRec {
    void* privateData; /* the file's handle */
    aiAsyncImporterEntry asyncEntry;
    void* asyncImporter;
} imAsyncImporterCreationRec;

/* aiInitiateAsyncRead: the parameter. */
typedef struct aiInitiateAsyncReadRec {
    void* asyncImporter;
    void* hostRequest; /* the host's own */
    imSourceVideoRec sourceVideo;
} aiInitiateAsyncReadRec;

/* The entry every importer library shows under this name. */
#define kPrImporterEntryName "xImportEntry"
typedef int32_t (*imImporterEntryFunc)(int32_t selector, imStdParms* stdParms, void* param1, void* param2);
PR_PLUGIN_ENTRY int32_t xImportEntry(int32_t selector, imStdParms* stdParms, void* param1, void* param2);

#ifdef __cplusplus
}
#endif

#endif
