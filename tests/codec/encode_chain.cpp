#include "tests/codec/encode_chain.h"

#include "codec/kernels/encode_cb.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/kernels/kernel_library.h"
#include "codec/kernels/picture_planes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace codec_test {

using namespace tessaro;
using namespace tessaro::kernels;

std::array<uint8_t, 4> Picture::pixel(uint32_t x, uint32_t y) const
{
    const size_t at = (size_t(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

Picture makePicture(uint32_t width, uint32_t height,
                    const std::function<std::array<uint8_t, 4>(uint32_t x, uint32_t y)>& pixel)
{
    Picture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto value = pixel(x, y);
            std::memcpy(&picture.rgba[(size_t(y) * width + x) * 4], value.data(), 4);
        }
    return picture;
}

Picture makeTestPicture(uint32_t width, uint32_t height, uint32_t seed)
{
    // Tiles of 20 x 12 pixels, not aligned with any block, each flat, a gradient, stripes or
    // noise, so that a frame mixes every kind of luma block, chroma record and alpha mode.
    return makePicture(width, height, [seed](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        uint32_t noise = (x * 73856093u) ^ (y * 19349663u) ^ (seed * 83492791u);
        noise = (noise ^ (noise >> 13)) * 0x5bd1e995u;
        noise ^= noise >> 15;
        const uint32_t tile = x / 20 + 7 * (y / 12) + seed;
        switch (tile % 5) {
        case 0:  // flat, transparent
            return {uint8_t(tile * 40), uint8_t(90 + tile * 13), uint8_t(200 - tile * 7), 0};
        case 1:  // gentle gradient, opaque
            return {uint8_t(x / 2 + 30), uint8_t(y / 2 + 60), uint8_t((x + y) / 4 + 100), 255};
        case 3:  // steep gradient with a little noise, alpha nearly opaque
            return {uint8_t(x * 3 + (noise & 3)), uint8_t(y * 2), uint8_t(x + y * 3 + (noise & 7)),
                    uint8_t(250 + (noise & 3))};
        case 2:  // stripes, alpha in steps
            return {uint8_t((x / 3) % 2 ? 230 : 20), uint8_t((y / 2) % 2 ? 200 : 40), uint8_t(x * 5),
                    uint8_t((x / 4) % 2 ? 255 : 128)};
        default:  // noise
            return {uint8_t(noise), uint8_t(noise >> 8), uint8_t(noise >> 16), uint8_t(noise >> 24)};
        }
    });
}

Texture::Texture(uint32_t width, uint32_t height, metal::PixelFormat format)
    : texels(size_t(width) * height * metal::bytesPerTexel(format))
{
    view = metal::texture2d(texels.data(), width, height, size_t(width) * metal::bytesPerTexel(format), format);
}

void uploadPicture(const Picture& picture, Texture& texture)
{
    texture = Texture(picture.width, picture.height, metal::PixelFormat::RGBA8Unorm);
    std::memcpy(texture.texels.data(), picture.rgba.data(), picture.rgba.size());
}

metal::KernelEntry kernelNamed(const char* name)
{
    for (const auto& kernel : tessaroKernelLibrary())
        if (std::string(kernel.name) == name)
            return kernel.entry;
    ADD_FAILURE() << "no kernel named " << name;
    throw std::runtime_error(name);
}

void runDispatch(metal::KernelEntry kernel, const metal::KernelArguments& arguments, metal::uint3 threadgroups,
                 metal::uint3 threadsPerThreadgroup, GroupOrder order)
{
    const uint32_t count = threadgroups.x * threadgroups.y * threadgroups.z;
    auto runGroup = [&](uint32_t index) {
        metal::Threadgroup group;
        group.positionInGrid = {index % threadgroups.x, (index / threadgroups.x) % threadgroups.y,
                                index / (threadgroups.x * threadgroups.y)};
        group.threadsPerThreadgroup = threadsPerThreadgroup;
        group.threadgroupsPerGrid = threadgroups;
        kernel(arguments, group);
    };
    switch (order) {
    case GroupOrder::Forward:
        for (uint32_t i = 0; i < count; ++i)
            runGroup(i);
        break;
    case GroupOrder::Reverse:
        for (uint32_t i = count; i > 0; --i)
            runGroup(i - 1);
        break;
    case GroupOrder::Parallel: {
        std::atomic<uint32_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (uint32_t i = next++; i < count; i = next++)
                    runGroup(i);
            });
        for (auto& thread : threads)
            thread.join();
        break;
    }
    }
}

namespace {

metal::device_buffer deviceBuffer(std::vector<uint32_t>& words)
{
    return {reinterpret_cast<uint8_t*>(words.data()), words.size() * 4};
}

metal::device_buffer deviceWord(uint32_t& word) { return {reinterpret_cast<uint8_t*>(&word), 4}; }

// One dispatch's arguments with the record at buffer index 0.
struct Arguments {
    metal::KernelArguments bound;
    explicit Arguments(const EncodeCB& cb)
    {
        bound.bytes[bindings::kEncodeCB] = &cb;
        bound.bytesLength[bindings::kEncodeCB] = sizeof cb;
    }
    Arguments& buffer(unsigned index, metal::device_buffer buffer)
    {
        bound.buffers[index] = buffer;
        return *this;
    }
    Arguments& texture(unsigned index, const Texture& texture)
    {
        bound.textures[index] = texture.view;
        return *this;
    }
};

void run(const char* name, const Arguments& arguments, const Dispatch& dispatch, GroupOrder order)
{
    runDispatch(kernelNamed(name), arguments.bound, dispatch.threadgroups, dispatch.threadsPerThreadgroup, order);
}

} // namespace

EncodedFrame encodeFrame(const Picture& picture, const ChainSettings& settings)
{
    const auto layout = codedFrameLayout(picture.width, picture.height, settings.hasAlpha);
    if (!layout)
        throw std::runtime_error("picture has no coded frame layout");
    const CodedFrameLayout& l = *layout;
    const GroupOrder order = settings.order;

    EncodedFrame frame;
    frame.layout = l;
    frame.output.assign(*codedFrameCapacity(l.width, l.height) / 4, 0);
    frame.controlWords = Texture(l.numBlocksX, l.numBlocksY, metal::PixelFormat::R32Uint);
    frame.bitfields = Texture(l.numBlocksX, l.numBlocksY, metal::PixelFormat::RG32Uint);
    for (uint32_t level = 0; level < kChromaLevels; ++level) {
        const ChromaLevelGrid grid = chromaLevelGrid(l.width, l.height, chromaLevelStep(level));
        frame.chromaLevels[level] = Texture(grid.cellsX, grid.cellsY, metal::PixelFormat::RGBA32Uint);
    }
    frame.alphaData.assign(size_t(32) * l.numChromaBlocks, 0);
    frame.rowBitCounts.assign(l.numBlocksY, settings.staleCount);
    frame.rowOffsets.assign(2 * size_t(l.numBlocksY), settings.staleCount);
    frame.chromaBlockCount = settings.staleCount;
    frame.alphaDataCount = settings.staleCount;
    Texture input;
    uploadPicture(picture, input);

    EncodeCB cb = makeEncodeCB(l);
    cb.ErrorThreshold = settings.lumaThreshold;
    // Never zero: every position is the luma pass's to fill.
    std::vector<uint32_t> planes;
    if (settings.withPlanes)
        planes.assign(picturePlanesBytes(l.width, l.height) / 4, 0x7FC00000u);
    {
        using namespace bindings::encodeLumaBlocks;
        Arguments a(cb);
        a.texture(kInputTexture, input).texture(kControlWordTexture, frame.controlWords);
        a.texture(kBitfieldTexture, frame.bitfields).buffer(kPicturePlanesBuffer, deviceBuffer(planes));
        run("CS_EncodeLumaBlocks", a, dispatch::encodeLumaBlocks(l), order);
    }
    cb.ErrorThreshold = settings.chromaThreshold;
    for (uint32_t level = 0; level < kChromaLevels; ++level) {
        using namespace bindings::encodeChromaBlocksHierarchy;
        uint32_t step = chromaLevelStep(level);
        Arguments a(cb);
        a.bound.bytes[kStepSize] = &step;
        a.bound.bytesLength[kStepSize] = sizeof step;
        a.texture(kInputTexture, input).texture(kChromaLevelTexture, frame.chromaLevels[level]);
        a.buffer(kPicturePlanesBuffer, deviceBuffer(planes));
        run("CS_EncodeChromaBlocksHierarchy", a, dispatch::encodeChromaBlocksHierarchy(l, level), order);
    }
    cb.NumChromaBlocksX = l.numChromaBlocksX;
    cb.NumChromaBlocksY = l.numChromaBlocksY;
    if (settings.hasAlpha) {
        using namespace bindings::encodeAlphaBlocks;
        frame.alphaDataCount = 0;
        Arguments a(cb);
        a.buffer(kAlphaDataCountBuffer, deviceWord(frame.alphaDataCount));
        a.buffer(kAlphaDataBuffer, deviceBuffer(frame.alphaData)).buffer(kOutputBuffer, deviceBuffer(frame.output));
        a.texture(kInputTexture, input);
        const uint32_t opaque = settings.opaqueAlpha ? 1 : 0;
        a.bound.bytes[kOpaqueAlpha] = &opaque;
        a.bound.bytesLength[kOpaqueAlpha] = sizeof opaque;
        run("CS_EncodeAlphaBlocks", a, dispatch::encodeAlphaBlocks(l), order);
    }
    {
        using namespace bindings::generateChromaOffsets;
        frame.chromaBlockCount = 0;
        Arguments a(cb);
        a.buffer(kChromaBlockCountBuffer, deviceWord(frame.chromaBlockCount));
        a.buffer(kOutputBuffer, deviceBuffer(frame.output));
        a.texture(kChromaLevel1Texture, frame.chromaLevels[1]).texture(kChromaLevel2Texture, frame.chromaLevels[2]);
        run("CS_GenerateChromaOffsets", a, dispatch::generateChromaOffsets(l), order);
    }
    {
        using namespace bindings::countBitsPerRow;
        std::fill(frame.rowBitCounts.begin(), frame.rowBitCounts.end(), 0);
        Arguments a(cb);
        a.buffer(kRowBitCountBuffer, deviceBuffer(frame.rowBitCounts)).texture(kControlWordTexture, frame.controlWords);
        run("CS_CountBitsPerRow", a, dispatch::countBitsPerRow(l), order);
    }
    {
        using namespace bindings::generateRowOffsets;
        std::fill(frame.rowOffsets.begin(), frame.rowOffsets.end(), 0);
        Arguments a(cb);
        a.buffer(kRowBitCountBuffer, deviceBuffer(frame.rowBitCounts));
        a.buffer(kRowOffsetCountBuffer, deviceBuffer(frame.rowOffsets));
        a.buffer(kChromaBlockCountBuffer, deviceWord(frame.chromaBlockCount));
        a.buffer(kAlphaDataCountBuffer, deviceWord(frame.alphaDataCount));
        a.buffer(kOutputBuffer, deviceBuffer(frame.output));
        run("CS_GenerateRowOffsets", a, dispatch::generateRowOffsets(l), order);
    }
    if (settings.hasAlpha) {
        using namespace bindings::writeAlphaData;
        Arguments a(cb);
        a.buffer(kChromaBlockCountBuffer, deviceWord(frame.chromaBlockCount));
        a.buffer(kAlphaDataBuffer, deviceBuffer(frame.alphaData)).buffer(kOutputBuffer, deviceBuffer(frame.output));
        run("CS_WriteAlphaData", a, dispatch::writeAlphaData(l), order);
    }
    {
        using namespace bindings::writeRowData;
        Arguments a(cb);
        a.buffer(kRowOffsetCountBuffer, deviceBuffer(frame.rowOffsets));
        a.buffer(kChromaBlockCountBuffer, deviceWord(frame.chromaBlockCount));
        a.buffer(kAlphaDataCountBuffer, deviceWord(frame.alphaDataCount));
        a.buffer(kOutputBuffer, deviceBuffer(frame.output));
        a.texture(kControlWordTexture, frame.controlWords).texture(kBitfieldTexture, frame.bitfields);
        run("CS_WriteRowData", a, dispatch::writeRowData(l), order);
    }
    {
        using namespace bindings::writeChromaData;
        Arguments a(cb);
        a.buffer(kOutputBuffer, deviceBuffer(frame.output));
        a.texture(kChromaLevel0Texture, frame.chromaLevels[0]).texture(kChromaLevel1Texture, frame.chromaLevels[1]);
        a.texture(kChromaLevel2Texture, frame.chromaLevels[2]);
        run("CS_WriteChromaData", a, dispatch::writeChromaData(l), order);
    }
    return frame;
}

} // namespace codec_test
