#pragma once

#include "codec_registry.h"

// Defined by the codec library: make the Tessaro encoder and decoder.
EncoderPtr createTessaroEncoder(std::unique_ptr<EncoderParametersBase> parameters);
DecoderPtr createTessaroDecoder(std::unique_ptr<DecoderParametersBase> parameters);
