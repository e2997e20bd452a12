#pragma once

// The Tessaro encoder the codec registry hands out: makes independent encoder jobs for the frames
// of its parameters.

#include "codec_registration/codec_interfaces.h"

#include <memory>

namespace tessaro {

class TessaroMetalEncoder : public Encoder {
public:
    // Takes the parameters out of the caller's pointer; std::invalid_argument when it is empty,
    // std::runtime_error "frame size not supported by the Tessaro codec" for a frame size no job
    // can encode.
    explicit TessaroMetalEncoder(std::unique_ptr<EncoderParametersBase>& parameters);

    // A TessaroMetalEncoderJob for the parameters' frame description, alpha and quality; throws
    // what its construction throws.
    std::unique_ptr<EncoderJob> create() override;
};

} // namespace tessaro
