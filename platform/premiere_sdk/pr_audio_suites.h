/* The audio suites of an export: "MediaCore Sequence Audio Suite" version 1 renders the
 * sequence's sound, "Premiere Audio Suite" version 1 converts it. Plain C. */
#ifndef TESSARO_PREMIERE_SDK_PR_AUDIO_SUITES_H
#define TESSARO_PREMIERE_SDK_PR_AUDIO_SUITES_H

#include "platform/premiere_sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKSequenceAudioSuite "MediaCore Sequence Audio Suite"
#define kPrSDKSequenceAudioSuiteVersion 1
#define kPrSDKAudioSuite "Premiere Audio Suite"
#define kPrSDKAudioSuiteVersion 1

typedef struct PrSDKSequenceAudioSuite {
    /* A renderer of the exported range from startTime on, in the given channel layout
     * (prAudioChannelType_*), sample type (prAudioSampleType_*) and rate. */
    prSuiteError (*MakeAudioRenderer)(prPluginID plugin, prTime startTime, int32_t channelType, int32_t sampleType,
                                      uint32_t* rendererID, float sampleRate);
    prSuiteError (*ReleaseAudioRenderer)(prPluginID plugin, uint32_t rendererID);
    /* The next frameCount sample frames, one buffer per channel; the renderer moves on by as
     * many. clipAudio is 0. */
    prSuiteError (*GetAudio)(uint32_t rendererID, uint32_t frameCount, float** channelBuffers, char clipAudio);
    /* The largest number of sample frames one GetAudio may ask for, given the video frame
     * duration in ticks. */
    prSuiteError (*GetMaxBlip)(uint32_t rendererID, prTime ticksPerFrame, int32_t* maxBlipFrames);
} PrSDKSequenceAudioSuite;

typedef struct PrSDKAudioSuite {
    /* frameCount sample frames of one float buffer per channel into interleaved 16-bit samples;
     * the scaling and clamping are the host's. */
    prSuiteError (*ConvertAndInterleaveTo16BitInteger)(float** channelBuffers, int16_t* interleaved,
                                                        uint32_t channelCount, uint32_t frameCount);
} PrSDKAudioSuite;

#ifdef __cplusplus
}
#endif

#endif
