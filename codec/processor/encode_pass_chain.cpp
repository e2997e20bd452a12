// The encode pass chain: the clears and compute passes that turn the input texture into a coded
// frame at the start of the output byte stream buffer, in the order in which their results depend
// on each other. Everything is only recorded here; the processor commits the command buffer.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/kernel_bindings.h"
#include "codec/processor/process_pipelines.h"
#include "codec/processor/tessaro_processor_interface.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tessaro {

namespace {

using namespace kernels;

// Per quality 1 to 5: the luma and chroma values the thresholds are made from.
struct QualityValues {
    // Multiplied by kLumaThresholdScale to give the luma pass's ErrorThreshold.
    float luma;
    // Multiplied by kChromaThresholdScale to give the chroma hierarchy pass's ErrorThreshold.
    float chroma;
};
// Indexed by quality setting minus one. For example, quality 3 gives a luma threshold of 0.15 ×
// 0.1 = 0.015 and a chroma threshold of 0.6 × 0.015625 = 0.009375.
constexpr QualityValues kQualityValues[] = {
    {0.35f, 1.4f},    // 1 "Good"
    {0.25f, 1.0f},    // 2 "Very Good"
    {0.15f, 0.6f},    // 3 "Excellent"
    {0.05f, 0.2f},    // 4 "Optimal"
    {0.002f, 0.005f}, // 5 "Best"
};
// The luma threshold bounds a pixel row's summed error, the chroma threshold a mean U,V distance.
constexpr float kLumaThresholdScale = 0.1f;
// Equals 1/64.
constexpr float kChromaThresholdScale = 0.015625f;

// Shared by both places that zero the alpha data count buffer, so the two clears carry the same
// label.
constexpr const char* kAlphaDataCountClearLabel = "Encode Alpha Blocks: Clear";

// Zeroes the first `length` bytes of the buffer, all of it by default.
void clearBuffer(MTL::CommandBuffer* commandBuffer, const MTL::Buffer* buffer, const char* label,
                 std::optional<NS::UInteger> length = std::nullopt)
{
    const NS::SharedPtr<MTL::BlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    blit->setLabel(label);
    // Fills with zero bytes.
    blit->fillBuffer(buffer, NS::Range::Make(0, length.value_or(buffer->length())), 0);
    blit->endEncoding();
}

// A compute pass: an encoder of its own with serial dispatch, its label, its pipeline and the
// record at buffer index 0.
NS::SharedPtr<MTL::ComputeCommandEncoder> beginComputePass(MTL::CommandBuffer* commandBuffer, const char* label,
                                                           const NS::SharedPtr<MTL::ComputePipelineState>& pipeline,
                                                           const EncodeCB& cb)
{
    // Serial dispatch makes the dispatches recorded on one encoder run in order. The chroma
    // hierarchy levels depend on that.
    NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder(MTL::DispatchTypeSerial);
    encoder->setLabel(label);
    encoder->setComputePipelineState(pipeline.get());
    // setBytes copies the record when it is called. A later change to cb reaches only the passes
    // begun after that change.
    encoder->setBytes(&cb, sizeof cb, bindings::kEncodeCB);
    return encoder;
}

} // namespace

void TessaroProcessorInterface::encodeTessaroFrameWithcommandBuffer(MTL::CommandBuffer* commandBuffer,
                                                                    const MTL::Texture* inputTexture)
{
    const std::optional<CodedFrameLayout> layout = codedFrameLayout(_imageWidth, _imageHeight, _bHasAlpha);
    if (!layout)  // the resources exist only for pictures that have a layout
        throw std::logic_error("encode pass chain without a coded frame layout");
    // Settings outside 1 to 5 throw before the table is indexed.
    if (_qualitySetting < 1 || _qualitySetting > std::size(kQualityValues))
        throw std::runtime_error("unknown quality setting");
    const QualityValues& quality = kQualityValues[_qualitySetting - 1];
    const uint32_t cw16 = layout->numChromaBlocksX;
    const uint32_t ch16 = layout->numChromaBlocksY;
    const uint32_t ch4 = layout->numBlocksY;

    EncodeCB cb = makeEncodeCB(*layout);
    // Only the luma pass sees this value. The chroma pass overwrites ErrorThreshold through the
    // same pointer, so every later pass carries the chroma threshold.
    cb.ErrorThreshold = quality.luma * kLumaThresholdScale;

    // The whole buffer is zero once the bytes that the last frame may have written are.
    clearBuffer(commandBuffer, _outputByteStreamBuffer.get(), "Output bytestream buffer: Clear",
                std::min(outputStreamDirtyBytes_, _outputByteStreamBuffer->length()));
    // The clear above covered at most the buffer's length, limited to the bytes marked dirty at
    // that point.
    outputStreamDirtyBytes_ = _outputByteStreamBuffer->length();  // until this frame is known to be whole
    // Makes the control word and bitfield textures, the U,V planes and the chroma level textures
    // that the passes below read.
    encodeLumaChromaBlocksWithCB(&cb, inputTexture, commandBuffer, quality.chroma);
    // Set only after the luma and chroma passes have taken their copies of the record. From here
    // on, generateRowOffsets and the write passes get these counts.
    cb.NumChromaBlocksX = cw16;
    cb.NumChromaBlocksY = ch16;
    if (_bHasAlpha)
        encodeAlphaBlocksWithCB(&cb, inputTexture, commandBuffer, cw16, ch16);
    else  // the row passes read the alpha data count also without alpha
        clearBuffer(commandBuffer, _alphaDataCountBuffer.get(), kAlphaDataCountClearLabel);
    // Reads chroma levels 1 and 2, so it must follow the hierarchy pass.
    generateChromaOffsetsWithCB(&cb, commandBuffer, cw16, ch16);
    // Counts from the control word texture that the luma pass wrote.
    countBitsPerRowWithCB(&cb, commandBuffer, ch4);
    // Needs the row bit counts, the chroma record sizes and the alpha mode words from the passes
    // above.
    generateRowOffsetsWithCB(&cb, commandBuffer);
    // Runs after the row offsets pass, which has written each block's alpha start word.
    if (_bHasAlpha)
        writeAlphaDataWithCB(&cb, commandBuffer, cw16, ch16);
    writeRowDataWithCB(&cb, commandBuffer, ch4);
    // The last pass, so its barrier on the output buffer comes after every write to the coded
    // frame.
    writeChromaDataWithCB(&cb, commandBuffer, cw16, ch16);
}

void TessaroProcessorInterface::encodeLumaChromaBlocksWithCB(EncodeCB* cb, const MTL::Texture* inputTexture,
                                                             MTL::CommandBuffer* commandBuffer,
                                                             float chromaErrorThreshold)
{
    {
        using namespace bindings::encodeLumaBlocks;
        const auto encoder =
            beginComputePass(commandBuffer, "Encode Chroma Blocks", g_encodeLumaBlocksPipelineState, *cb);
        encoder->setTexture(inputTexture, kInputTexture);
        encoder->setTexture(_controlWordTexture.get(), kControlWordTexture);
        encoder->setTexture(_bitfieldTexture.get(), kBitfieldTexture);
        // The luma pass fills the U,V planes buffer, which the hierarchy pass reads instead of
        // converting the picture again.
        encoder->setBuffer(_uvPlanesBuffer.get(), 0, kPicturePlanesBuffer);
        // Covers the luma block grid of NumBlocksX by NumBlocksY.
        dispatchGrid(*encoder, dispatch::groupsOf8x8(cb->NumBlocksX, cb->NumBlocksY));
        encoder->endEncoding();
    }
    using namespace bindings::encodeChromaBlocksHierarchy;
    // Set before beginComputePass copies the record, so the hierarchy pass gets the chroma
    // threshold.
    cb->ErrorThreshold = chromaErrorThreshold * kChromaThresholdScale;
    const auto encoder = beginComputePass(commandBuffer, "Encode Chroma Blocks Hierarchy",
                                          g_encodeChromaBlocksHierarchyPipelineState, *cb);
    encoder->setTexture(inputTexture, kInputTexture);
    encoder->setBuffer(_uvPlanesBuffer.get(), 0, kPicturePlanesBuffer);
    // All levels are dispatched on one serial encoder, so each level runs after the one before.
    // setBytes copies stepSize each time, so every dispatch keeps its own step.
    for (uint32_t level = 0; level < kChromaLevels; ++level) {
        const uint32_t stepSize = chromaLevelStep(level);
        const ChromaLevelGrid grid = chromaLevelGrid(cb->TextureSizeX, cb->TextureSizeY, stepSize);
        encoder->setBytes(&stepSize, sizeof stepSize, kStepSize);
        encoder->setTexture(_chromaTextures[level].get(), kChromaLevelTexture);
        dispatchGrid(*encoder, dispatch::groupsOf8x8(grid.cellsX, grid.cellsY));
    }
    encoder->endEncoding();
}

void TessaroProcessorInterface::encodeAlphaBlocksWithCB(EncodeCB* cb, const MTL::Texture* inputTexture,
                                                        MTL::CommandBuffer* commandBuffer, uint32_t cw0, uint32_t ch0)
{
    using namespace bindings::encodeAlphaBlocks;
    // Zeroed just before the pass, so the count it builds starts from zero.
    clearBuffer(commandBuffer, _alphaDataCountBuffer.get(), kAlphaDataCountClearLabel);
    const auto encoder = beginComputePass(commandBuffer, "Encode Alpha Blocks", g_encodeAlphaBlocksPipelineState, *cb);
    encoder->setBuffer(_alphaDataCountBuffer.get(), 0, kAlphaDataCountBuffer);
    encoder->setBuffer(_alphaDataBuffer.get(), 0, kAlphaDataBuffer);
    encoder->setBuffer(_outputByteStreamBuffer.get(), 0, kOutputBuffer);
    encoder->setTexture(inputTexture, kInputTexture);
    // Passed as a 32-bit word.
    const uint32_t opaque = _bOpaqueAlpha ? 1 : 0;
    encoder->setBytes(&opaque, sizeof opaque, kOpaqueAlpha);
    // Covers a cw0 by ch0 grid, one entry per chroma block, in groups of one.
    dispatchGrid(*encoder, Dispatch{{cw0, ch0, 1}, {1, 1, 1}});
    encoder->endEncoding();
}

void TessaroProcessorInterface::generateChromaOffsetsWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer,
                                                            uint32_t cw0, uint32_t ch0)
{
    using namespace bindings::generateChromaOffsets;
    // The count buffer is zeroed before the pass writes it.
    clearBuffer(commandBuffer, _chromaBlockCountBuffer.get(), "Generate Chroma Offsets: Clear");
    const auto encoder =
        beginComputePass(commandBuffer, "Generate Chroma Offsets", g_generateChromaOffsetsPipelineState, *cb);
    encoder->setBuffer(_chromaBlockCountBuffer.get(), 0, kChromaBlockCountBuffer);
    encoder->setBuffer(_outputByteStreamBuffer.get(), 0, kOutputBuffer);
    // Only levels 1 and 2 are bound here. Level 0 is read later by the chroma write pass.
    encoder->setTexture(_chromaTextures[1].get(), kChromaLevel1Texture);
    encoder->setTexture(_chromaTextures[2].get(), kChromaLevel2Texture);
    encoder->setTexture(_chromaBlockOffsetTexture.get(), kChromaBlockOffsetTexture);
    dispatchGrid(*encoder, dispatch::groupsOf8x8(cw0, ch0));
    encoder->endEncoding();
}

void TessaroProcessorInterface::countBitsPerRowWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer,
                                                      uint32_t blockHeight)
{
    using namespace bindings::countBitsPerRow;
    // Zeroed so the per-row counts start from zero.
    clearBuffer(commandBuffer, _rowBitCountBuffer.get(), "Count Bits Per Row: Clear");
    const auto encoder = beginComputePass(commandBuffer, "Count Bits Per Row", g_countBitsPerRowPipelineState, *cb);
    encoder->setBuffer(_rowBitCountBuffer.get(), 0, kRowBitCountBuffer);
    encoder->setTexture(_controlWordTexture.get(), kControlWordTexture);
    // Covers one entry per block row.
    dispatchGrid(*encoder, dispatch::groupsOf64(blockHeight));
    encoder->endEncoding();
}

void TessaroProcessorInterface::generateRowOffsetsWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer)
{
    using namespace bindings::generateRowOffsets;
    // The row offset buffer is zeroed before the pass fills it.
    clearBuffer(commandBuffer, _rowOffsetCountBuffer.get(), "Generate Row Offsets: Clear");
    const auto encoder =
        beginComputePass(commandBuffer, "Generate Row Offsets", g_generateRowOffsetsPipelineState, *cb);
    encoder->setBuffer(_rowBitCountBuffer.get(), 0, kRowBitCountBuffer);
    encoder->setBuffer(_rowOffsetCountBuffer.get(), 0, kRowOffsetCountBuffer);
    encoder->setBuffer(_chromaBlockCountBuffer.get(), 0, kChromaBlockCountBuffer);
    encoder->setBuffer(_alphaDataCountBuffer.get(), 0, kAlphaDataCountBuffer);
    encoder->setBuffer(_outputByteStreamBuffer.get(), 0, kOutputBuffer);
    // A single thread, matching the kernel, which works only at position (0, 0).
    dispatchGrid(*encoder, Dispatch{{1, 1, 1}, {1, 1, 1}});
    encoder->endEncoding();
}

void TessaroProcessorInterface::writeAlphaDataWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t cw0,
                                                     uint32_t ch0)
{
    using namespace bindings::writeAlphaData;
    // No clear here: the pass reads the starts and counts that earlier passes wrote.
    const auto encoder = beginComputePass(commandBuffer, "Write Alpha Data", g_writeAlphaDataPipelineState, *cb);
    encoder->setBuffer(_chromaBlockCountBuffer.get(), 0, kChromaBlockCountBuffer);
    encoder->setBuffer(_alphaDataBuffer.get(), 0, kAlphaDataBuffer);
    encoder->setBuffer(_outputByteStreamBuffer.get(), 0, kOutputBuffer);
    // Spans cw0 × ch0 entries, one per chroma block.
    dispatchGrid(*encoder, dispatch::groupsOf64(cw0 * ch0));
    encoder->endEncoding();
}

void TessaroProcessorInterface::writeRowDataWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer,
                                                   uint32_t blockHeight)
{
    using namespace bindings::writeRowData;
    const auto encoder = beginComputePass(commandBuffer, "Write Row Data", g_writeRowDataPipelineState, *cb);
    encoder->setBuffer(_rowOffsetCountBuffer.get(), 0, kRowOffsetCountBuffer);
    encoder->setBuffer(_chromaBlockCountBuffer.get(), 0, kChromaBlockCountBuffer);
    encoder->setBuffer(_alphaDataCountBuffer.get(), 0, kAlphaDataCountBuffer);
    encoder->setBuffer(_outputByteStreamBuffer.get(), 0, kOutputBuffer);
    encoder->setTexture(_controlWordTexture.get(), kControlWordTexture);
    encoder->setTexture(_bitfieldTexture.get(), kBitfieldTexture);
    // Spans one entry per block row. Each row's start comes from the row offset buffer.
    dispatchGrid(*encoder, dispatch::groupsOf64(blockHeight));
    encoder->endEncoding();
}

void TessaroProcessorInterface::writeChromaDataWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t cw0,
                                                      uint32_t ch0)
{
    using namespace bindings::writeChromaData;
    const auto encoder = beginComputePass(commandBuffer, "Write Chroma Data", g_writeChromaDataPipelineState, *cb);
    encoder->setBuffer(_outputByteStreamBuffer.get(), 0, kOutputBuffer);
    // All three chroma levels are read, together with the block offsets from the chroma offsets
    // pass.
    encoder->setTexture(_chromaTextures[0].get(), kChromaLevel0Texture);
    encoder->setTexture(_chromaTextures[1].get(), kChromaLevel1Texture);
    encoder->setTexture(_chromaTextures[2].get(), kChromaLevel2Texture);
    encoder->setTexture(_chromaBlockOffsetTexture.get(), kChromaBlockOffsetTexture);
    dispatchGrid(*encoder, dispatch::groupsOf8x8(cw0, ch0));
    const MTL::Resource* const written[] = {_outputByteStreamBuffer.get()};
    encoder->memoryBarrier(written, 1);
    encoder->endEncoding();
}

} // namespace tessaro
