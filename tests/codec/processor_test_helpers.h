#pragma once

#include "tests/support/runtime_error_of.h"

// Test helpers for the processor: frame attributes, one encode into a buffer of the coded frame's
// capacity, and the text of what an operation threw.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/processor/tessaro_processor.h"
#include "platform/metal/testing_hooks.h"
#include "tests/codec/encode_chain.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace codec_test {

// Buffers and textures a processor makes per picture size: the thirteen that encoding needs, the
// decoder's input byte stream and output texture, and the encoder's U, V planes.
constexpr NS::UInteger kResourcesPerSize = 16;

// Counts the resources made while it lives, failing none.
class ResourceCounter : public MTL::testing::ScopedAllocationFailure {
public:
    ResourceCounter() : ScopedAllocationFailure([](const MTL::testing::AllocationRequest&) { return false; }) {}
};

inline tessaro::TessaroFrameAttributes_t frameAttributes(uint32_t width, uint32_t height, uint32_t bytesPerPixel = 4,
                                                        uint32_t quality = 4, bool hasAlpha = true)
{
    tessaro::TessaroFrameAttributes_t attributes;
    attributes.width = width;
    attributes.height = height;
    attributes.bytesPerPixel = bytesPerPixel;
    attributes.quality = quality;
    attributes.hasAlpha = hasAlpha;
    return attributes;
}

inline tessaro::TessaroFrameAttributes_t frameAttributes(const Picture& picture, uint32_t quality = 4,
                                                        bool hasAlpha = true)
{
    return frameAttributes(picture.width, picture.height, 4, quality, hasAlpha);
}

// The chain run as the processor runs it at this quality: thresholds value x scale in single
// precision.
inline ChainSettings chainSettings(uint32_t quality = 4, bool hasAlpha = true)
{
    static const float kLuma[] = {0.35f, 0.25f, 0.15f, 0.05f, 0.002f};
    static const float kChroma[] = {1.4f, 1.0f, 0.6f, 0.2f, 0.005f};
    ChainSettings settings;
    settings.hasAlpha = hasAlpha;
    settings.lumaThreshold = kLuma[quality - 1] * 0.1f;
    settings.chromaThreshold = kChroma[quality - 1] * 0.015625f;
    return settings;
}

// The coded frame of one encode: as many bytes as the coded size says.
inline std::vector<uint8_t> encodeWith(tessaro::TessaroProcessor& processor, const std::vector<uint8_t>& rgba,
                                       const tessaro::TessaroFrameAttributes_t& attributes)
{
    std::vector<uint8_t> coded(tessaro::codedFrameCapacity(attributes.width, attributes.height).value_or(64));
    unsigned codedSize = 12345;
    processor.encodeTessaroFrame(rgba, attributes, &codedSize, coded.data());
    coded.resize(codedSize);
    return coded;
}

inline std::vector<uint8_t> codedBytes(const EncodedFrame& frame)
{
    std::vector<uint8_t> bytes(frame.codedBytes());
    std::memcpy(bytes.data(), frame.output.data(), bytes.size());
    return bytes;
}

// The coded frame that the kernel chain makes of picture.
inline std::vector<uint8_t> chainFrame(const Picture& picture, uint32_t quality = 4, bool hasAlpha = true)
{
    return codedBytes(encodeFrame(picture, chainSettings(quality, hasAlpha)));
}

inline uint32_t wordAt(const std::vector<uint8_t>& coded, uint32_t index)
{
    uint32_t word = 0;
    std::memcpy(&word, coded.data() + 4 * size_t(index), 4);
    return word;
}

using test_support::runtimeErrorOf;

} // namespace codec_test
