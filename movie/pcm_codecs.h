#pragma once

// The PCM codecs that movies of this system carry, shared by the writer and the reader.

#include "movie/audio_def.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/samplefmt.h>
}

struct PcmCodec {
    AudioEncoding encoding;
    int bytesPerSample;
    AVCodecID id;
    AVSampleFormat format;  // what the codec's samples are, for the muxer
};

inline constexpr PcmCodec kPcmCodecs[] = {
    {kAudioSigned, 1, AV_CODEC_ID_PCM_S8, AV_SAMPLE_FMT_U8},
    {kAudioSigned, 2, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16},
    {kAudioSigned, 4, AV_CODEC_ID_PCM_S32LE, AV_SAMPLE_FMT_S32},
    {kAudioUnsigned, 1, AV_CODEC_ID_PCM_U8, AV_SAMPLE_FMT_U8},
    {kAudioUnsigned, 2, AV_CODEC_ID_PCM_U16LE, AV_SAMPLE_FMT_S16},
    {kAudioUnsigned, 4, AV_CODEC_ID_PCM_U32LE, AV_SAMPLE_FMT_S32},
};

// The codec for an encoding and sample size; null where there is none.
inline const PcmCodec* pcmCodecFor(AudioEncoding encoding, int bytesPerSample)
{
    for (const PcmCodec& codec : kPcmCodecs)
        if (codec.encoding == encoding && codec.bytesPerSample == bytesPerSample)
            return &codec;
    return nullptr;
}

// The entry of a codec id; null for any other codec.
inline const PcmCodec* pcmCodecOf(AVCodecID id)
{
    for (const PcmCodec& codec : kPcmCodecs)
        if (codec.id == id)
            return &codec;
    return nullptr;
}
