// The codec's two factories for the registry's own tests: the registry's library does not link the
// codec, whose factories a program that links both gets. These make an encoder or a decoder that
// keeps its parameters and makes no jobs.

#include "codec_registration/codec_factories.h"

namespace {

class StandInEncoder : public Encoder {
public:
    using Encoder::Encoder;
    std::unique_ptr<EncoderJob> create() override { return nullptr; }
};

class StandInDecoder : public Decoder {
public:
    using Decoder::Decoder;
    std::unique_ptr<DecoderJob> create() override { return nullptr; }
    PictureSize pictureSizeOf(const std::vector<uint8_t>&) const override { return {}; }
};

} // namespace

EncoderPtr createTessaroEncoder(std::unique_ptr<EncoderParametersBase> parameters)
{
    return EncoderPtr(new StandInEncoder(std::move(parameters)), [](Encoder* encoder) { delete encoder; });
}

DecoderPtr createTessaroDecoder(std::unique_ptr<DecoderParametersBase> parameters)
{
    return DecoderPtr(new StandInDecoder(std::move(parameters)), [](Decoder* decoder) { delete decoder; });
}
