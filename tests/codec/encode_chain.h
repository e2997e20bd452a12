#pragma once

// Test helper: runs the encode kernels in pass-chain order over plain arrays, through the kernel
// library and the bindings a pass chain uses, and keeps every intermediate result.

#include "codec/coded_frame/coded_frame_layout.h"
#include "platform/metal/shading.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace codec_test {

// An 8-bit RGBA picture, top row first.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    std::array<uint8_t, 4> pixel(uint32_t x, uint32_t y) const;
};

Picture makePicture(uint32_t width, uint32_t height,
                    const std::function<std::array<uint8_t, 4>(uint32_t x, uint32_t y)>& pixel);
// A deterministic picture with detail in every channel: smooth areas, edges and noise.
Picture makeTestPicture(uint32_t width, uint32_t height, uint32_t seed = 1);

// Texels in memory and a kernel's view of them.
struct Texture {
    std::vector<uint8_t> texels;
    metal::texture2d view;

    Texture() = default;
    Texture(uint32_t width, uint32_t height, metal::PixelFormat format);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&&) = default;  // the view keeps pointing at the moved texels
    Texture& operator=(Texture&&) = default;
    metal::uint4 texel(uint32_t x, uint32_t y) const { return view.read_uint(metal::uint2{x, y}); }
};

// A picture as the input texture (RGBA8Unorm).
void uploadPicture(const Picture& picture, Texture& texture);

enum class GroupOrder { Forward, Reverse, Parallel };

struct ChainSettings {
    bool hasAlpha = true;
    // The alpha pass codes every sub-block opaque without reading the picture (a job without alpha).
    bool opaqueAlpha = false;
    float lumaThreshold = 0.005f;     // quality 4
    float chromaThreshold = 0.003125f;
    GroupOrder order = GroupOrder::Forward;
    // What the count buffers hold before the chain starts (the chain clears them only where it
    // runs the pass that owns them).
    uint32_t staleCount = 0;
    // The luma pass leaves U and V in planes that the chroma passes read, as the processor runs
    // them, instead of the chroma passes converting the picture's pixels themselves.
    bool withPlanes = false;
};

struct EncodedFrame {
    tessaro::CodedFrameLayout layout;
    std::vector<uint32_t> output;  // the whole output buffer: room for the upper bound
    Texture controlWords;
    Texture bitfields;
    Texture chromaLevels[3];
    std::vector<uint32_t> alphaData;
    std::vector<uint32_t> rowBitCounts;
    std::vector<uint32_t> rowOffsets;
    uint32_t chromaBlockCount = 0;
    uint32_t alphaDataCount = 0;

    uint32_t codedBytes() const { return output[tessaro::kHeaderCodedBytes]; }
    std::span<const uint32_t> words() const { return std::span(output).first(codedBytes() / 4); }
};

// Finds a kernel by name in the codec's library; fails the test when it is missing.
metal::KernelEntry kernelNamed(const char* name);

// Runs every threadgroup of a dispatch in the given order.
void runDispatch(metal::KernelEntry kernel, const metal::KernelArguments& arguments, metal::uint3 threadgroups,
                 metal::uint3 threadsPerThreadgroup, GroupOrder order);

EncodedFrame encodeFrame(const Picture& picture, const ChainSettings& settings = {});

} // namespace codec_test
