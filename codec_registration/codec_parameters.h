#pragma once

#include "frame_def.h"

#include <array>
#include <cstdint>

// What an encoder is made from. Never changed after construction.
struct EncoderParametersBase {
    EncoderParametersBase(const FrameDef& frameDef, CodecAlpha alpha, std::array<char, 4> subType,
                          bool chunked, std::array<uint32_t, 2> chunks, int quality)
        : frameDef(frameDef), alpha(alpha), subType(subType), chunked(chunked), chunks(chunks), quality(quality)
    {
    }
    virtual ~EncoderParametersBase() = default;

    FrameDef frameDef;
    CodecAlpha alpha;
    std::array<char, 4> subType;
    bool chunked;
    std::array<uint32_t, 2> chunks;
    int quality;
};

// What a decoder is made from: the frames the host wants back.
struct DecoderParametersBase {
    explicit DecoderParametersBase(const FrameDef& frameDef) : frameDef(frameDef) {}
    virtual ~DecoderParametersBase() = default;

    FrameDef frameDef;
};
