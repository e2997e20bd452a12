#pragma once

#include "codec_details.h"
#include "codec_interfaces.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

using EncoderPtr = std::unique_ptr<Encoder, std::function<void(Encoder*)>>;
using DecoderPtr = std::unique_ptr<Decoder, std::function<void(Decoder*)>>;

// The process-wide codec: the only place that names the Tessaro encoder and decoder.
class CodecRegistry {
public:
    CodecRegistry();

    std::function<EncoderPtr(std::unique_ptr<EncoderParametersBase>)> encoderFactory;
    std::function<DecoderPtr(std::unique_ptr<DecoderParametersBase>)> decoderFactory;

    static const CodecDetails& details() { return kCodecDetails; }

    // The process-wide registry. A shut-down hook may reset the pointer; the next call then
    // builds a fresh registry, so a caller never receives an empty pointer.
    static std::shared_ptr<CodecRegistry>& codec();

    // "Tessaro (Metal)" once any registry has been built, empty before.
    static std::string logName();

    // Estimated coded bytes per pixel, for bit-rate reporting.
    static double getPixelFormatSize(CodecAlpha alpha, std::array<char, 4> subType, int quality);

private:
    static std::string logName_;
};
