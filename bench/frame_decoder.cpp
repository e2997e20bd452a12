/*
 * Runs the codec's two decode kernels directly on the GPU. decode reads the width, height and
 * alpha flag from the coded frame's header words and derives the block layout. It recreates its
 * buffer and textures whenever the frame size differs from the previous one, then copies the coded
 * bytes in. It records the bitfield pass and then the luma-chroma pass in one command buffer,
 * waits for it, and reads out the 16-bit picture. The constructor must succeed first, since it
 * prepares the pipelines and the command queue.
 */
#include "bench/frame_decoder.h"

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/decode_cb.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/processor/process_pipelines.h"

#include <cstring>
#include <stdexcept>

namespace tessaro_bench {

using namespace tessaro;

namespace {

// Header fields are 32-bit words, and word index i starts at byte 4 * i. memcpy reads the word
// regardless of alignment, in host byte order.
uint32_t wordAt(const std::vector<uint8_t>& coded, uint32_t index)
{
    uint32_t word = 0;
    std::memcpy(&word, coded.data() + 4 * size_t(index), 4);
    return word;
}

MTL::Size size(metal::uint3 value) { return MTL::Size(value.x, value.y, value.z); }

} // namespace

FrameDecoder::FrameDecoder()
{
    // Throws when pipeline setup fails, before g_device or any pipeline state is used.
    if (!initializeProcessPipelines())
        throw std::runtime_error("no kernels");
    queue_ = g_device->newCommandQueue();
}

void FrameDecoder::decode(const std::vector<uint8_t>& coded, std::vector<uint8_t>& rgba16)
{
    const uint32_t width = wordAt(coded, kHeaderWidth);
    const uint32_t height = wordAt(coded, kHeaderHeight);
    // Alpha is treated as present when the chroma data offset and the alpha control word offset
    // differ.
    const bool hasAlpha = wordAt(coded, kHeaderChromaDataOffset) != wordAt(coded, kHeaderAlphaControlWordOffset);
    const std::optional<CodedFrameLayout> layout = codedFrameLayout(width, height, hasAlpha);
    if (!layout)
        throw std::runtime_error("no layout");
    // Resources are recreated only on the first call or when the width or height differs from the
    // current output texture.
    if (!output_ || output_->width() != width || output_->height() != height) {
        input_ = g_device->newBuffer(*codedFrameCapacity(width, height), MTL::ResourceStorageModeShared);
        MTL::TextureDescriptor descriptor;
        // One RG32Uint texel, two 32-bit words, per block. Its storage is private to the GPU.
        descriptor.setWidth(layout->numBlocksX);
        descriptor.setHeight(layout->numBlocksY);
        descriptor.setPixelFormat(MTL::PixelFormatRG32Uint);
        descriptor.setStorageMode(MTL::StorageModePrivate);
        bitfields_ = g_device->newTexture(&descriptor);
        descriptor.setWidth(width);
        descriptor.setHeight(height);
        descriptor.setPixelFormat(MTL::PixelFormatRGBA16Unorm);
        descriptor.setStorageMode(MTL::StorageModeManaged);
        output_ = g_device->newTexture(&descriptor);
    }
    // Copies coded.size() bytes into a buffer of codedFrameCapacity(width, height) bytes.
    std::memcpy(input_->contents(), coded.data(), coded.size());
    const DecodeCB cb = makeDecodeCB(*layout);

    // Both passes share one command buffer in this order, because the luma-chroma pass reads the
    // bitfield texture that the first pass writes.
    const NS::SharedPtr<MTL::CommandBuffer> commandBuffer = queue_->commandBuffer();
    {
        using namespace kernels::bindings::readBitfieldRowData;
        const auto encoder = commandBuffer->computeCommandEncoder(MTL::DispatchTypeSerial);
        encoder->setBytes(&cb, sizeof cb, kDecodeParams);
        encoder->setBuffer(input_.get(), 0, kInputByteStream);
        encoder->setTexture(bitfields_.get(), kBitfieldTexture);
        encoder->setComputePipelineState(g_readBitfieldPipelineState.get());
        const kernels::Dispatch grid = kernels::dispatch::readBitfieldRowData(*layout);
        encoder->dispatchThreadgroups(size(grid.threadgroups), size(grid.threadsPerThreadgroup));
        encoder->endEncoding();
    }
    {
        using namespace kernels::bindings::decodeLumaChromaBlocks;
        const auto encoder = commandBuffer->computeCommandEncoder(MTL::DispatchTypeSerial);
        encoder->setBytes(&cb, sizeof cb, kDecodeParams);
        encoder->setBuffer(input_.get(), 0, kInputByteStream);
        encoder->setTexture(bitfields_.get(), kBitfieldTexture);
        encoder->setTexture(output_.get(), kOutputTexture);
        // The kernel variant is chosen by the alpha flag read from the header.
        encoder->setComputePipelineState(
            (hasAlpha ? g_decodeLumaAlphaPipelineState : g_decodeLumaNoAlphaPipelineState).get());
        const kernels::Dispatch grid = kernels::dispatch::decodeLumaChromaBlocks(*layout);
        encoder->dispatchThreadgroups(size(grid.threadgroups), size(grid.threadsPerThreadgroup));
        encoder->endEncoding();
    }
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    // After the blocking wait, any status other than completed raises an error instead of
    // returning the picture.
    if (commandBuffer->status() != MTL::CommandBufferStatusCompleted)
        throw std::runtime_error("decode failed");
    rgba16.resize(size_t(width) * height * 8);
    // Four 16-bit channels make 8 bytes per pixel, so a 1920-wide row is 15360 bytes.
    output_->getBytes(rgba16.data(), size_t(width) * 8, MTL::Region::Make2D(0, 0, width, height), 0);
}

} // namespace tessaro_bench
