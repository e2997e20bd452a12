#include "codec/jobs/tessaro_metal_decoder.h"

#include "codec/jobs/tessaro_metal_decoder_job.h"

#include <stdexcept>

namespace tessaro {

namespace {

std::unique_ptr<DecoderParametersBase> takeParameters(std::unique_ptr<DecoderParametersBase>& parameters)
{
    if (!parameters)
        throw std::invalid_argument("TessaroMetalDecoder: no parameters");
    return std::move(parameters);
}

} // namespace

TessaroMetalDecoder::TessaroMetalDecoder(std::unique_ptr<DecoderParametersBase>& parameters)
    : Decoder(takeParameters(parameters))
{
}

std::unique_ptr<DecoderJob> TessaroMetalDecoder::create()
{
    return std::make_unique<TessaroMetalDecoderJob>(parameters().frameDef);
}

} // namespace tessaro
