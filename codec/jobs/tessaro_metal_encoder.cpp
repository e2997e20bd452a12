#include "codec/jobs/tessaro_metal_encoder.h"

#include "codec/jobs/tessaro_metal_encoder_job.h"

#include <stdexcept>

namespace tessaro {

namespace {

std::unique_ptr<EncoderParametersBase> takeParameters(std::unique_ptr<EncoderParametersBase>& parameters)
{
    if (!parameters)
        throw std::invalid_argument("TessaroMetalEncoder: no parameters");
    return std::move(parameters);
}

} // namespace

TessaroMetalEncoder::TessaroMetalEncoder(std::unique_ptr<EncoderParametersBase>& parameters)
    : Encoder(takeParameters(parameters))
{
}

std::unique_ptr<EncoderJob> TessaroMetalEncoder::create()
{
    const EncoderParametersBase& p = parameters();
    return std::make_unique<TessaroMetalEncoderJob>(p.frameDef, p.alpha, p.quality);
}

} // namespace tessaro
