/* The exporter's parameters as the host keeps them: value records, the new-parameter record,
 * parameter types and flags, the host's own group and parameter identifiers, and the keys of
 * the export source's properties. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_EXPORT_PARAMS_H
#define TESSARO_PREMIERE_SDK_PR_EXPORT_PARAMS_H

#include "platform/premiere_sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parameter identifiers are NUL-terminated 8-bit texts of at most this many bytes, the zero
 * included. */
#define kPrMaxParamIdentifier 256

/* Parameter types. */
enum {
    exParamType_Bool = 1,
    exParamType_Int = 2,
    exParamType_Float = 3,
    exParamType_TicksFrameRate = 4, /* a frame duration in ticks */
    exParamType_Ratio = 11
};

/* Parameter flags. */
enum {
    exParamFlag_None = 0,
    /* The value counts only while the value record's optionalParamEnabled is 1. */
    exParamFlag_Optional = 0x40
};

/* One value; the member that counts is the one the parameter's type names. Booleans are
 * intValue 0 or 1. */
typedef union exParamValue {
    int32_t intValue;
    prTime timeValue;
    double floatValue;
    prRatio ratioValue;
} exParamValue;

typedef struct exParamValues {
    int32_t structVersion; /* 1 */
    exParamValue rangeMin;
    exParamValue rangeMax;
    exParamValue value;
    int32_t disabled;
    int32_t hidden;
    int32_t optionalParamEnabled;
} exParamValues;

typedef struct exNewParamInfo {
    int32_t structVersion; /* 1 */
    char identifier[kPrMaxParamIdentifier];
    int32_t paramType;
    int32_t flags;
    exParamValues paramValues;
} exNewParamInfo;

/* A value with its type, as the host answers questions about the export source. */
enum {
    prValueType_Int32 = 1,
    prValueType_Int64 = 2,
    prValueType_Float64 = 3,
    prValueType_Ratio = 4,
    prValueType_Bool = 5
};
typedef struct prTypedValue {
    int32_t type;
    union {
        int32_t int32Value;
        int64_t int64Value;
        double float64Value;
        prRatio ratioValue;
        int32_t boolValue;
    } value;
} prTypedValue;

/* Properties of the export source, with the type of their answers. */
enum {
    exSourceInfo_VideoWidth = 0,             /* Int32 */
    exSourceInfo_VideoHeight = 1,            /* Int32 */
    exSourceInfo_VideoFrameDuration = 2,     /* Int64, ticks per frame */
    exSourceInfo_VideoFieldType = 3,         /* Int32, prFieldType_* */
    exSourceInfo_PixelAspectNumerator = 5,   /* Int32 */
    exSourceInfo_PixelAspectDenominator = 6  /* Int32 */
};

/* The host's groups. */
#define kPrTopParamGroup "ADBETopParamGroup"
#define kPrVideoTabGroup "ADBEVideoTabGroup"
#define kPrVideoCodecGroup "ADBEVideoCodecGroup"
#define kPrBasicVideoGroup "ADBEBasicVideoGroup"
#define kPrAudioTabGroup "ADBEAudioTabGroup"
#define kPrBasicAudioGroup "ADBEBasicAudioGroup"

/* The host's parameters. */
#define kPrVideoWidth "ADBEVideoWidth"
#define kPrVideoHeight "ADBEVideoHeight"
#define kPrVideoFPS "ADBEVideoFPS"
#define kPrVideoAspect "ADBEVideoAspect"
#define kPrVideoFieldType "ADBEVideoFieldType"
#define kPrVideoQuality "ADBEVideoQuality"
#define kPrVideoCodec "ADBEVideoCodec"
#define kPrAudioRatePerSecond "ADBEAudioRatePerSecond"
#define kPrAudioNumChannels "ADBEAudioNumChannels"

#ifdef __cplusplus
}
#endif

#endif
