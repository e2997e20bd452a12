#include "codec/jobs/tessaro_metal_encoder.h"

#include "codec/jobs/packed_frame.h"
#include "codec/jobs/take_parameters.h"
#include "codec/jobs/tessaro_metal_encoder_job.h"

namespace tessaro {

TessaroMetalEncoder::TessaroMetalEncoder(std::unique_ptr<EncoderParametersBase>& parameters)
    : Encoder(takeParameters(parameters, "TessaroMetalEncoder"))
{
    // Refused here, where the hosts make the encoder before they open the movie, rather than by
    // the first job, once the movie has been begun.
    requireCodedFrameSize(this->parameters().frameDef);
}

std::unique_ptr<EncoderJob> TessaroMetalEncoder::create()
{
    const EncoderParametersBase& p = parameters();
    return std::make_unique<TessaroMetalEncoderJob>(p.frameDef, p.alpha, p.quality);
}

} // namespace tessaro
