/*
 * Makes an export's encoder from the codec registry, then checks the video format and, when sound
 * is given, the audio format. A refused check throws, and the encoder already made is freed.
 */
#include "plugin/shared/checked_encoder.h"

#include "movie/movie_writer.h"

#include <memory>

EncoderPtr makeCheckedEncoder(const EncoderParametersBase& parameters, Rational frameRate,
                              const std::optional<AudioDef>& sound)
{
    EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(parameters));
    checkVideoFormat(parameters.frameDef.width, parameters.frameDef.height, frameRate);
    if (sound)
        checkAudioFormat(sound->channels, sound->sampleRate, sound->bytesPerSample, sound->encoding);
    return encoder;
}
