// The encoder of an export, as both plug-ins make it before they open the output file.
#pragma once

#include "codec_registration/codec_parameters.h"
#include "codec_registration/codec_registry.h"
#include "codec_registration/rational.h"
#include "movie/audio_def.h"

#include <optional>

// The encoder for `parameters`, from the codec registry, made before the output file is opened, as
// is the check that the movie can hold its pictures at `frameRate` and `sound` (none: a movie
// without sound): whatever the codec or the movie refuses is refused while an existing movie at the
// output is still whole. Throws what the codec or the movie refuses.
EncoderPtr makeCheckedEncoder(const EncoderParametersBase& parameters, Rational frameRate,
                              const std::optional<AudioDef>& sound);
