#include "codec_registration/codec_factories.h"

#include <stdexcept>

EncoderPtr createTessaroEncoder(std::unique_ptr<EncoderParametersBase>)
{
    throw std::runtime_error("the Tessaro encoder is not available in this build");
}

DecoderPtr createTessaroDecoder(std::unique_ptr<DecoderParametersBase>)
{
    throw std::runtime_error("the Tessaro decoder is not available in this build");
}
