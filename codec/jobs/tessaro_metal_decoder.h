#pragma once

// The Tessaro decoder the codec registry hands out: makes independent decoder jobs for the frames
// of its parameters.

#include "codec_registration/codec_interfaces.h"

#include <memory>

namespace tessaro {

class TessaroMetalDecoder : public Decoder {
public:
    // Takes the parameters out of the caller's pointer; std::invalid_argument when it is empty.
    explicit TessaroMetalDecoder(std::unique_ptr<DecoderParametersBase>& parameters);

    // A TessaroMetalDecoderJob for the parameters' frame description; throws what its
    // construction throws.
    std::unique_ptr<DecoderJob> create() override;
    // From the coded frame's header (codedPictureSize).
    PictureSize pictureSizeOf(const std::vector<uint8_t>& sample) const override;
};

} // namespace tessaro
