/*
 * Builds the Tessaro Metal encoder and decoder for the registry's factory signatures, giving each
 * its parameters and a deleter that destroys it through its base class.
 */
#include "codec_registration/codec_factories.h"

#include "codec/jobs/tessaro_metal_decoder.h"
#include "codec/jobs/tessaro_metal_encoder.h"

EncoderPtr createTessaroEncoder(std::unique_ptr<EncoderParametersBase> parameters)
{
    return EncoderPtr(new tessaro::TessaroMetalEncoder(parameters), [](Encoder* encoder) { delete encoder; });
}

DecoderPtr createTessaroDecoder(std::unique_ptr<DecoderParametersBase> parameters)
{
    return DecoderPtr(new tessaro::TessaroMetalDecoder(parameters), [](Decoder* decoder) { delete decoder; });
}
