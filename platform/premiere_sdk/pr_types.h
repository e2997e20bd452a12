/* Types shared by the Premiere Pro exporter and importer interfaces: text, time, rectangles,
 * frame buffers and the result codes of the host suites. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_TYPES_H
#define TESSARO_PREMIERE_SDK_PR_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks the entries a plug-in library shows its host; everything else stays inside it. */
#define PR_PLUGIN_ENTRY __attribute__((visibility("default")))

/* One UTF-16 code unit; host texts are NUL-terminated. */
typedef uint16_t prUTF16Char;

/* Buffers of host text in records hold this many units, the terminating zero included. */
#define kPrMaxPath 256

/* Time in ticks. The host counts kPrTicksPerSecond ticks per second, a number that divides the
 * frame rates 24000, 30000 and 60000 and the sample rates 44100 and 48000 exactly. */
typedef int64_t prTime;
#define kPrTicksPerSecond 254016000000LL

typedef uint32_t prPluginID;   /* one plug-in instance, as the host numbers it */
typedef uint32_t prFourCC;     /* four bytes read as one little-endian value */
typedef uint32_t prPixelFormat;

/* Host pixel formats: the four bytes in memory spell the name. */
#define kPrPixelFormat_BGRA_4444_8u  0x61726762u /* "bgra": 8-bit channels */
#define kPrPixelFormat_BGRA_4444_16u 0x61726742u /* "Bgra": 16-bit channels, 0 to 32768 */

typedef struct prRatio {
    int32_t numerator;
    int32_t denominator;
} prRatio;

/* A rectangle in pixels; right and bottom lie just outside it. */
typedef struct prRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} prRect;

/* Sets a rectangle from its left, top, right and bottom; each is kept in 16 bits. */
static inline void prSetRect(prRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    rect->top = (int16_t)top;
    rect->left = (int16_t)left;
    rect->bottom = (int16_t)bottom;
    rect->right = (int16_t)right;
}

/* Memory the host hands out: pointer blocks never move; a handle is the address of the host's
 * pointer to a block. */
typedef char* prPtr;
typedef char** prHandle;

/* A frame buffer. Only the host knows what lies behind it. */
typedef struct PPix PPix;
typedef PPix** PPixHand;

/* Results of the host suites' operations. */
typedef int32_t prSuiteError;
enum {
    prSuiteError_None = 0,
    prSuiteError_Failed = -1,           /* the operation did not happen */
    prSuiteError_InvalidParameter = -2, /* a null or out-of-range argument */
    prSuiteError_OutOfMemory = -3,
    prSuiteError_NoSuchItem = -4,       /* an unknown identifier, key, file object or renderer */
    prSuiteError_BufferTooSmall = -5,   /* the answer does not fit the buffer given */
    prSuiteError_Unsupported = -6       /* the host does not offer this operation */
};

/* Frame buffer access modes. */
enum {
    prPPixAccess_Read = 0,
    prPPixAccess_Write = 1,
    prPPixAccess_ReadWrite = 2
};

/* Field order of interlaced video. */
enum {
    prFieldType_None = 0,
    prFieldType_UpperFirst = 1,
    prFieldType_LowerFirst = 2,
    prFieldType_Unknown = 3
};

/* Host events: how the host shows a plug-in's message. */
enum {
    prEventType_Info = 1,
    prEventType_Warning = 2,
    prEventType_Error = 3
};

/* Audio sample types. */
enum {
    prAudioSampleType_8BitUnsigned = 1,
    prAudioSampleType_8BitSigned = 2,
    prAudioSampleType_16Bit = 3,
    prAudioSampleType_32Bit = 5,
    prAudioSampleType_32BitFloat = 6
};

/* Audio channel layouts. */
enum {
    prAudioChannelType_Mono = 1,
    prAudioChannelType_Stereo = 2,
    prAudioChannelType_51 = 3
};

#ifdef __cplusplus
}
#endif

#endif
