// The decode passes: recorded into the frame's command buffer over the coded frame in qvxBuffer,
// leaving the picture in _outputTexture. The record's offsets come from the picture size and the
// alpha flag the decode entry has set, never from the frame's header.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/decode_cb.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/processor/process_pipelines.h"
#include "codec/processor/tessaro_processor_interface.h"

#include <stdexcept>

namespace tessaro {

namespace {

using namespace kernels;

// Both passes read the record and the coded frame at the same indices.
static_assert(bindings::decodeLumaChromaBlocks::kDecodeParams == bindings::readBitfieldRowData::kDecodeParams &&
              bindings::decodeLumaChromaBlocks::kInputByteStream == bindings::readBitfieldRowData::kInputByteStream &&
              bindings::decodeLumaChromaBlocks::kBitfieldTexture == bindings::readBitfieldRowData::kBitfieldTexture);

NS::SharedPtr<MTL::ComputeCommandEncoder> beginDecodePass(MTL::CommandBuffer* commandBuffer, const char* label,
                                                          const DecodeCB& cb, const MTL::Buffer* qvxBuffer,
                                                          const MTL::Texture* bitfieldTexture)
{
    using namespace bindings::readBitfieldRowData;
    NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder(MTL::DispatchTypeSerial);
    encoder->setLabel(label);
    encoder->setBytes(&cb, sizeof cb, kDecodeParams);
    encoder->setBuffer(qvxBuffer, 0, kInputByteStream);
    encoder->setTexture(bitfieldTexture, kBitfieldTexture);
    return encoder;
}

} // namespace

void TessaroProcessorInterface::decodeTessaroFrameWithqvxBuffer(const MTL::Buffer* qvxBuffer,
                                                                MTL::CommandBuffer* commandBuffer)
{
    const std::optional<CodedFrameLayout> layout = codedFrameLayout(_imageWidth, _imageHeight, _bHasAlpha);
    if (!layout)  // the resources exist only for pictures that have a layout
        throw std::logic_error("decode passes without a coded frame layout");
    const DecodeCB cb = makeDecodeCB(*layout);
    {
        const auto encoder =
            beginDecodePass(commandBuffer, "Read Bit Field Data", cb, qvxBuffer, _bitfieldTexture.get());
        encoder->setComputePipelineState(g_readBitfieldPipelineState.get());
        dispatchGrid(*encoder, dispatch::readBitfieldRowData(*layout));
        encoder->endEncoding();
    }
    const auto encoder = beginDecodePass(commandBuffer,
                                         _bHasAlpha ? "Decode Luma Chroma with Alpha" : "Decode Luma Chroma No Alpha",
                                         cb, qvxBuffer, _bitfieldTexture.get());
    encoder->setTexture(_outputTexture.get(), bindings::decodeLumaChromaBlocks::kOutputTexture);
    encoder->setComputePipelineState(_bHasAlpha ? g_decodeLumaAlphaPipelineState.get()
                                                : g_decodeLumaNoAlphaPipelineState.get());
    dispatchGrid(*encoder, dispatch::decodeLumaChromaBlocks(*layout));
    const MTL::Resource* const written[] = {_outputTexture.get()};
    encoder->memoryBarrier(written, 1);
    encoder->endEncoding();
}

} // namespace tessaro
