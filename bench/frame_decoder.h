#pragma once

// Decodes coded frames through the compute platform with the codec's two decode kernels, recorded
// as the processor records them: the coded frame copied into a buffer, the bitfield pass, the
// luma-chroma pass, and the picture copied out. Resources are made for the first frame's size and
// reused.

#include "platform/metal/metal.h"

#include <cstdint>
#include <vector>

namespace tessaro_bench {

class FrameDecoder {
public:
    FrameDecoder();

    // coded: a whole coded frame; rgba16 gets W x H x 8 bytes.
    void decode(const std::vector<uint8_t>& coded, std::vector<uint8_t>& rgba16);

private:
    NS::SharedPtr<MTL::CommandQueue> queue_;
    NS::SharedPtr<MTL::Buffer> input_;
    NS::SharedPtr<MTL::Texture> bitfields_;
    NS::SharedPtr<MTL::Texture> output_;
};

} // namespace tessaro_bench
