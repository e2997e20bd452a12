/*
 * Builds the registry's decoder from the caller's parameters and hands out one decoder job per
 * create call.
 */
#include "codec/jobs/tessaro_metal_decoder.h"

#include "codec/jobs/coded_picture_size.h"
#include "codec/jobs/take_parameters.h"
#include "codec/jobs/tessaro_metal_decoder_job.h"

namespace tessaro {

TessaroMetalDecoder::TessaroMetalDecoder(std::unique_ptr<DecoderParametersBase>& parameters)
    : Decoder(takeParameters(parameters, "TessaroMetalDecoder"))
{
}

std::unique_ptr<DecoderJob> TessaroMetalDecoder::create()
{
    // The job's constructor throws for a frame description without a capacity.
    return std::make_unique<TessaroMetalDecoderJob>(parameters().frameDef);
}

PictureSize TessaroMetalDecoder::pictureSizeOf(const std::vector<uint8_t>& sample) const
{
    return codedPictureSize(sample);
}

} // namespace tessaro
